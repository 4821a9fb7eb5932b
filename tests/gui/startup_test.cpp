// pcm-extractor started where there is no display to open its window on, and started the odd
// ways a script may start it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

TEST(Startup, WithoutADisplayItSaysSoAndFails)
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string variable = *entry;
        bool display = variable.rfind("DISPLAY=", 0) == 0 ||
                       variable.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
                       variable.rfind("QT_QPA_PLATFORM=", 0) == 0;
        if (!display)
            kept.push_back(variable);
    }
    std::vector<char*> env;
    for (std::string& variable : kept)
        env.push_back(variable.data());
    env.push_back(nullptr);

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    char program[] = PCM_EXTRACTOR_PATH;
    char file[] = "/tmp/dropped.snd"; // ignored, like every argument
    char* argv[] = {program, file, nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program, &actions, nullptr, argv, env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string errors;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        errors.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
}

// The blocked signals of a thread, from its status in /proc.
unsigned long long blockedSignals(const std::filesystem::path& task)
{
    std::ifstream status(task / "status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigBlk:", 0) == 0)
            return std::strtoull(line.c_str() + 7, nullptr, 16);
    return 0;
}

// A virtual X display of its own, on which Qt starts the threads it has on a desktop.
class VirtualDisplay {
public:
    VirtualDisplay()
    {
        namespace fs = std::filesystem;
        // A display number no server holds, past those a desktop or xvfb-run would take.
        for (int number = 200 + ::getpid() % 700; number < 1000; ++number) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            if (fs::exists(socket) || fs::exists(lock))
                continue;
            std::string name = ":" + std::to_string(number);
            server_ = ::fork();
            if (server_ == 0) {
                ::execlp("Xvfb", "Xvfb", name.c_str(), "-nolisten", "tcp", nullptr);
                ::_exit(127);
            }
            for (int wait = 0; wait < 500 && !fs::exists(socket); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (fs::exists(socket))
                name_ = name;
            return;
        }
    }
    ~VirtualDisplay()
    {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

// Started with its standard descriptors closed and SIGHUP ignored (nohup): the null device
// stands in for them, SIGHUP stays ignored, Qt's threads leave the ending signals to the main
// thread, and SIGTERM still ends it.
TEST(Startup, StartedByAScriptItStaysSound)
{
    namespace fs = std::filesystem;
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(0);
        ::close(1);
        ::close(2);
        std::signal(SIGHUP, SIG_IGN);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", display.name().c_str(), 1);
        char program[] = PCM_EXTRACTOR_PATH;
        char* argv[] = {program, nullptr};
        ::execv(program, argv);
        ::_exit(127);
    }
    fs::path process = "/proc/" + std::to_string(child);
    // Up once Qt's event reader runs beside the main thread.
    std::ptrdiff_t tasks = 0;
    for (int wait = 0; wait < 1000 && tasks < 2; ++wait) {
        std::error_code ignored;
        tasks = std::distance(fs::directory_iterator(process / "task", ignored),
                              fs::directory_iterator());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(tasks, 2);
    for (int fd = 0; fd <= 2; ++fd)
        EXPECT_EQ(fs::read_symlink(process / "fd" / std::to_string(fd)), "/dev/null") << fd;
    const unsigned long long ending =
        1ull << (SIGINT - 1) | 1ull << (SIGTERM - 1) | 1ull << (SIGHUP - 1) | 1ull << (SIGQUIT - 1);
    for (const auto& task : fs::directory_iterator(process / "task")) {
        if (task.path().filename() == std::to_string(child))
            continue;
        EXPECT_EQ(blockedSignals(task.path()) & ending, ending) << task.path();
    }

    ASSERT_EQ(::kill(child, SIGHUP), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, WNOHANG), 0) << "SIGHUP ended it";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

} // namespace
