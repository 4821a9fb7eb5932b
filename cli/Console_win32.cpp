#include "cli/Console.h"

#include <windows.h>

#include <io.h>

// The C runtime expands the wildcards of the command line before main, as a Unix shell would.
extern "C" {
extern int _dowildcard;
int _dowildcard = -1;
}

void PrepareArguments(int&, char**&) {}

bool PrepareProgressLine(std::FILE* stream)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false; // a file, a pipe or the null device
    // The line is redrawn with "\r" and "ESC[K", which a console shows only when told to.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
        !SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return false;
    return true;
}
