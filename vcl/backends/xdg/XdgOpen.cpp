#include "vcl/XdgOpen.h"

#include <crt/process.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// What the opener is given for a text: a bare mail address gets its scheme, and a text that
// would read as an option becomes a name in the current folder. Everything else goes as it is.
std::string openerArgument(std::string_view text)
{
    std::string target(text);
    bool bareMailAddress = target.find('@') != std::string::npos &&
                           target.find(':') == std::string::npos &&
                           target.find('/') == std::string::npos;
    if (bareMailAddress)
        return "mailto:" + target;
    if (target.front() == '-')
        return "./" + target;
    return target;
}

// The program's path through PATH, as the shell would find it; empty when it is not there.
std::string findProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string_view folders =
        path != nullptr && *path != '\0' ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        std::size_t end = folders.find(':');
        std::string_view folder = folders.substr(0, end);
        std::string candidate = std::string(folder.empty() ? "." : folder) + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string_view::npos)
            return {};
        folders.remove_prefix(end + 1);
    }
}

// Starts the program with the one argument, through an argument vector and never a shell, and
// does not wait for it: a child starts it from a second child and exits at once, so the program
// is never this process's child. Between fork and exec only async-signal-safe calls are made,
// since a GUI process has threads. A close-on-exec pipe tells whether the exec succeeded.
bool startDetached(const std::string& program, const std::string& argument)
{
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;
    const char* path = program.c_str();
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(argument.c_str()), nullptr};
    pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        // Neither child may run this process's clean-up, nor hand its dispositions on.
        crt::restoreStartSignals();
        ::close(status[0]);
        pid_t opener = ::fork();
        if (opener != 0) {
            if (opener < 0) {
                int error = errno;
                (void)!::write(status[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::setsid(); // the opened program outlives this one and its terminal
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(path, argv, environ);
        int error = errno;
        (void)!::write(status[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(status[1]);
    int error = 0;
    ssize_t got = 0;
    do {
        got = ::read(status[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(status[0]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    return got == 0; // end of file: the exec closed the pipe
}

} // namespace

bool StartXdgOpen(std::string_view document)
{
    if (document.empty())
        return false;
    std::string opener = findProgram("xdg-open");
    return !opener.empty() && startDetached(opener, openerArgument(document));
}
