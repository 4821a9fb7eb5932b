#include "Measure.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kMode = "--measure-child";

// Starts argv with stdout on the write end of a pipe and returns what it printed there.
std::string outputOf(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int report[2];
    if (::pipe(report) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    posix_spawn_file_actions_addclose(&actions, report[0]);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(report[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = ::read(report[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    ::close(report[0]);
    ::waitpid(child, nullptr, 0);
    return text;
}

double secondsOf(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

} // namespace

Measured RunMeasured(const std::vector<std::string>& command, const std::string& stderrPath)
{
    std::vector<std::string> measure{"/proc/self/exe", kMode, stderrPath};
    measure.insert(measure.end(), command.begin(), command.end());
    std::string text = outputOf(measure);
    Measured run;
    if (std::sscanf(text.c_str(), "%d %lf %lf %ld %ld", &run.status, &run.seconds, &run.cpuSeconds,
                    &run.peakKiB, &run.involuntarySwitches) != 5) {
        std::fprintf(stderr, "cannot measure %s\n", command[0].c_str());
        std::exit(1);
    }
    return run;
}

bool RunMeasureMode(int argc, char** argv, int& status)
{
    if (argc < 4 || std::strcmp(argv[1], kMode) != 0)
        return false;
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        int err = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int none = ::open("/dev/null", O_WRONLY);
        ::dup2(err, 2);
        ::dup2(none, 1);
        ::execv(argv[3], argv + 3);
        ::_exit(127);
    }
    int childStatus = 0;
    struct rusage usage {};
    ::wait4(child, &childStatus, 0, &usage);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d %.6f %.6f %ld %ld\n", WIFEXITED(childStatus) ? WEXITSTATUS(childStatus) : -1,
                seconds, secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), usage.ru_maxrss,
                usage.ru_nivcsw);
    status = 0;
    return true;
}

bool HaveValgrind() { return ::access("/usr/bin/valgrind", X_OK) == 0; }

std::uint64_t CountInstructions(const std::vector<std::string>& command)
{
    char log[] = "/tmp/pcm-instructions-XXXXXX";
    int fd = ::mkstemp(log);
    if (fd < 0)
        return 0;
    ::close(fd);
    std::vector<std::string> valgrind{"/usr/bin/valgrind", "--tool=cachegrind", "--cache-sim=no",
                                      "--cachegrind-out-file=/dev/null"};
    valgrind.insert(valgrind.end(), command.begin(), command.end());
    Measured run = RunMeasured(valgrind, log);
    std::ifstream in(log);
    std::uint64_t count = 0;
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find("I   refs:");
        if (at == std::string::npos)
            continue;
        for (char c : line.substr(at + 9))
            if (c >= '0' && c <= '9')
                count = count * 10 + static_cast<std::uint64_t>(c - '0');
    }
    ::unlink(log);
    return run.status == 0 ? count : 0;
}
