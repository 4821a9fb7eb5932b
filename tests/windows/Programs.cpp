#include "Programs.h"

#include "WindowsApp.h"

#include <windows.h>

namespace {

HANDLE inheritable(const std::wstring& path, DWORD access, DWORD disposition)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string contents(const std::wstring& path)
{
    Bytes bytes = readFile(path);
    DeleteFileW(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

std::wstring programPath(const std::wstring& program)
{
    wchar_t self[MAX_PATH];
    DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, size);
    for (int up = 0; up < 3; ++up)
        path.resize(path.find_last_of(L'\\'));
    return path + L"\\cli\\" + program;
}

ToolRun runProgram(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& folder, const std::wstring& input)
{
    ToolRun run;
    // Files, not pipes: the program may fill one stream while nothing reads the other.
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    std::wstring base =
        temporary + std::wstring(L"pcm-run-") + std::to_wstring(GetCurrentProcessId());
    std::wstring outPath = base + L".out";
    std::wstring errPath = base + L".err";
    HANDLE out = inheritable(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE in = input.empty() ? GetStdHandle(STD_INPUT_HANDLE)
                              : inheritable(input, GENERIC_READ, OPEN_EXISTING);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = program + L" " + arguments;
    PROCESS_INFORMATION process{};
    std::wstring path = programPath(program);
    BOOL started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (!input.empty())
        CloseHandle(in);
    if (started) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    run.out = contents(outPath);
    for (char c : contents(errPath))
        if (c != '\r') // text mode ends lines in CR LF
            run.err += c;
    return run;
}
