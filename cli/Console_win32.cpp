#include "cli/Console.h"

#include <windows.h>

#include <fcntl.h>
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

bool IsTerminal(std::FILE* stream)
{
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void MakeBinary(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

void HoldOwnConsole(std::FILE* messages)
{
    // Only what shows in a console window of this process alone: one that others share
    // (cmd.exe's) stays open after it ends, and one without a window (a program that started
    // it to read its output) shows nothing to wait for.
    DWORD processes[2];
    if (!IsTerminal(messages) || GetConsoleWindow() == nullptr ||
        GetConsoleProcessList(processes, 2) != 1)
        return;
    HANDLE input =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE)
        return;
    std::fputs("Press a key to close this window.\n", messages);
    std::fflush(messages);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            break;
    }
    CloseHandle(input);
}
