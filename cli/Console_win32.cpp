#include "cli/Console.h"

#include "cli/WindowsCommandLine.h"

#include <base/FileNames.h>

#include <windows.h>

#include <algorithm>
#include <fcntl.h>
#include <io.h>
#include <string>

// The C runtime leaves the command line as it is: the program expands the wildcards itself,
// knowing which words are FILEs and which stood in quotes.
extern "C" {
extern int _dowildcard;
int _dowildcard = 0;
}

namespace {

std::string ansiText(const std::wstring& text)
{
    int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                            converted.data(), size, nullptr, nullptr);
    return converted;
}

std::wstring wideText(const std::string& text)
{
    int size =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring converted(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                            converted.data(), size);
    return converted;
}

HANDLE handleOf(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

} // namespace

std::vector<Argument> CommandArguments(int, char**)
{
    std::vector<Argument> words;
    for (const WideArgument& word : SplitWindowsCommandLine(GetCommandLineW()))
        words.push_back({ansiText(word.text), word.wildcards});
    return words;
}

std::vector<AnsiString> ExpandWildcards(const Argument& word)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(wideText(word.text).c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            if (name != L"." && name != L"..")
                names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    if (names.empty())
        return {AnsiString(word.text)};
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    AnsiString folder = ExtractFilePath(AnsiString(word.text));
    std::vector<AnsiString> files;
    for (const std::wstring& name : names)
        files.push_back(folder + AnsiString(ansiText(name)));
    return files;
}

bool IsTerminal(std::FILE* stream)
{
    DWORD mode = 0;
    HANDLE handle = handleOf(stream);
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != FALSE;
}

bool PrepareProgressLine(std::FILE* stream)
{
    HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return false; // a file, a pipe or the null device
    // The line is redrawn with "\r" and "ESC[K", which a console shows only when told to.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0 &&
        !SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return false;
    return true;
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
    // Keys pressed before it asks do not count: once the line shows, the next key closes it.
    FlushConsoleInputBuffer(input);
    std::fputs("Press a key to close this window.\n", messages);
    std::fflush(messages);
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
