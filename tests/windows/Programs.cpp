#include "Programs.h"

#include "WindowsApp.h"

#include <windows.h>

#include <algorithm>
#include <thread>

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

// TMP set for as long as it lives, where a folder is given, as it was afterwards.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::wstring& folder) : set_(!folder.empty())
    {
        if (!set_)
            return;
        wchar_t before[MAX_PATH];
        DWORD size = GetEnvironmentVariableW(L"TMP", before, MAX_PATH);
        had_ = size > 0 && size < MAX_PATH;
        if (had_)
            before_.assign(before, size);
        SetEnvironmentVariableW(L"TMP", folder.c_str());
    }
    ~TemporaryFolder()
    {
        if (set_)
            SetEnvironmentVariableW(L"TMP", had_ ? before_.c_str() : nullptr);
    }

private:
    bool set_;
    bool had_ = false;
    std::wstring before_;
};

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
    Redirections redirections;
    redirections.input = input;
    return runProgram(program, arguments, folder, redirections);
}

ToolRun runProgram(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& folder, const Redirections& redirections)
{
    ToolRun run;
    // Files, not pipes: the program may fill one stream while nothing reads the other.
    wchar_t temporary[MAX_PATH];
    GetTempPathW(MAX_PATH, temporary);
    std::wstring base =
        temporary + std::wstring(L"pcm-run-") + std::to_wstring(GetCurrentProcessId());
    std::wstring outPath = redirections.output.empty() ? base + L".out" : redirections.output;
    std::wstring errPath = base + L".err";
    HANDLE out = inheritable(outPath, GENERIC_WRITE,
                             redirections.output.empty() ? CREATE_ALWAYS : OPEN_EXISTING);
    HANDLE err = inheritable(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    HANDLE feed = nullptr;
    if (!redirections.input.empty()) {
        in = inheritable(redirections.input, GENERIC_READ, OPEN_EXISTING);
    } else if (redirections.piped) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        CreatePipe(&in, &feed, &inherit, 0);
        SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
    } else if (redirections.noInput) {
        in = INVALID_HANDLE_VALUE; // wine gives a null one its console instead
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring commandLine = program + L" " + arguments;
    PROCESS_INFORMATION process{};
    std::wstring path = programPath(program);
    BOOL started;
    {
        TemporaryFolder temporaries(redirections.temporaries);
        started = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                 CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
    }
    CloseHandle(out);
    CloseHandle(err);
    if (!redirections.input.empty() || redirections.piped)
        CloseHandle(in);
    // The pipe is fed while the program reads it, then closed: its end of the stream.
    std::thread feeder;
    if (feed != nullptr)
        feeder = std::thread([feed, &bytes = *redirections.piped] {
            for (std::size_t at = 0; at < bytes.size();) {
                DWORD put = 0;
                DWORD part = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 65536));
                if (!WriteFile(feed, bytes.data() + at, part, &put, nullptr))
                    break;
                at += put;
            }
            CloseHandle(feed);
        });
    if (started) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    if (feeder.joinable())
        feeder.join();
    if (redirections.output.empty())
        run.out = contents(outPath);
    for (char c : contents(errPath))
        if (c != '\r') // text mode ends lines in CR LF
            run.err += c;
    return run;
}
