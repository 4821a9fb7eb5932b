#include "winapi/shell_hooks.h"

#include <shellapi.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace winapi {
namespace {

ShellExecuteHandler& shellExecuteHandler()
{
    static ShellExecuteHandler handler;
    return handler;
}

// A bare mail address gets its scheme; everything else goes to the opener as it is.
std::string documentFor(const char* text)
{
    std::string target = text;
    bool hasScheme = target.find(':') != std::string::npos;
    if (!hasScheme && target.find('@') != std::string::npos)
        return "mailto:" + target;
    return target;
}

// Starts xdg-open with an argument vector, never a shell, and does not wait for what it opens.
// A double fork keeps the opener from becoming a zombie of this process.
bool openWithDesktop(const std::string& target)
{
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        pid_t opener = 0;
        char arg0[] = "xdg-open";
        char* argv[] = {arg0, const_cast<char*>(target.c_str()), nullptr};
        int rc = ::posix_spawnp(&opener, "xdg-open", nullptr, nullptr, argv, environ);
        ::_exit(rc == 0 ? 0 : 127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void setShellExecuteHandler(ShellExecuteHandler handler)
{
    shellExecuteHandler() = std::move(handler);
}

} // namespace winapi

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int showCommand)
{
    if (winapi::shellExecuteHandler())
        return winapi::shellExecuteHandler()(owner, operation, file, parameters, directory,
                                             showCommand);
    // Values above 32 mean success, as the shell reports it.
    bool started = file != nullptr && *file != '\0' &&
                   winapi::openWithDesktop(winapi::documentFor(file));
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(started ? 42 : 2));
}
