// pcm-extractor on Windows: WinMain on the win32 backend. The C runtime starts main when a
// program has one; main installs the backend and hands over to WinMain as the runtime would.
#include "batch/Signals.h"

#include <vcl.h>
#include <vcl/Win32Backend.h>

#include <crt/process.h>

#include <windows.h>

namespace {

// The command line after the program's name.
LPSTR argumentsOf(LPSTR commandLine)
{
    char* at = commandLine;
    for (bool quoted = false; *at != '\0' && (quoted || (*at != ' ' && *at != '\t')); ++at)
        if (*at == '"')
            quoted = !quoted;
    while (*at == ' ' || *at == '\t')
        ++at;
    return at;
}

// How the starting program asked the window to show.
int showCommand()
{
    STARTUPINFOA startup{};
    GetStartupInfoA(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace

int main()
{
    InstallBackend(CreateWin32Backend());
    // A session that ends takes the temporary files of the outputs being written with it.
    batch::HandleSignals();
    Application->OnEndSession = [] { crt::cleanUpForEnding(); };
    return WinMain(GetModuleHandleA(nullptr), nullptr, argumentsOf(GetCommandLineA()),
                   showCommand());
}
