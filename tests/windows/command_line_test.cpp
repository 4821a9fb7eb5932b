// pcm-extract.exe as a Windows user runs it from a console: non-ASCII names and wildcards on
// its command line, and paths near the old 260-character limit.
#include "WindowsApp.h"

namespace {

struct ToolRun {
    DWORD status = 0xFFFFFFFF;
    std::string output; // standard output and error together, lines ending in "\n"
};

// pcm-extract.exe beside this build's tests: <build>\cli\ for <build>\tests\windows\.
std::wstring toolPath()
{
    wchar_t self[MAX_PATH];
    DWORD size = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, size);
    for (int up = 0; up < 3; ++up)
        path.resize(path.find_last_of(L'\\'));
    return path + L"\\cli\\pcm-extract.exe";
}

// Runs it with the command line as a console user types it, in the folder given.
ToolRun runTool(const std::wstring& arguments, const std::wstring& folder)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    ToolRun run;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0))
        return run;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    std::wstring commandLine = L"pcm-extract.exe " + arguments;
    PROCESS_INFORMATION process{};
    std::wstring tool = toolPath();
    BOOL started = CreateProcessW(tool.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  CREATE_NO_WINDOW, nullptr, folder.c_str(), &startup, &process);
    CloseHandle(writeEnd);
    if (started) {
        char chunk[512];
        DWORD got = 0;
        while (ReadFile(readEnd, chunk, sizeof chunk, &got, nullptr) && got > 0)
            for (DWORD i = 0; i < got; ++i)
                if (chunk[i] != '\r') // text mode ends lines in CR LF
                    run.output += chunk[i];
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(readEnd);
    return run;
}

const Bytes kRaw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(CommandLine, TakesJapaneseNamesAndWildcards)
{
    TempFolder folder;
    std::wstring japanese = L"\x65E5\x672C\x8A9E\x306E\x97F3"; // 日本語の音
    writeFile(folder / (japanese + L".snd"), literalStream(kRaw));
    writeFile(folder / L"two.snd", literalStream({7, 7}));
    writeFile(folder / L"other.dat", literalStream({9}));

    ToolRun named = runTool(L"\"" + japanese + L".snd\"", folder / L"");
    EXPECT_EQ(named.status, 0u) << named.output;
    EXPECT_NE(named.output.find("FileName : " + utf8(japanese) + ".snd\n"), std::string::npos)
        << named.output;
    EXPECT_EQ(readFile(folder / (japanese + L".WAV")), waveFile(unsignedSamples(kRaw)));

    DeleteFileW((folder / (japanese + L".WAV")).c_str());
    ToolRun matched = runTool(L"*.snd", folder / L"");
    EXPECT_EQ(matched.status, 0u) << matched.output;
    EXPECT_NE(matched.output.find("2 files: 2 converted, 0 skipped, 0 failed"), std::string::npos)
        << matched.output;
    EXPECT_EQ(readFile(folder / (japanese + L".WAV")), waveFile(unsignedSamples(kRaw)));
    EXPECT_EQ(readFile(folder / L"two.WAV"), waveFile(unsignedSamples({7, 7})));
    EXPECT_EQ(GetFileAttributesW((folder / L"other.WAV").c_str()), INVALID_FILE_ATTRIBUTES);

    ToolRun version = runTool(L"--version", folder / L"");
    EXPECT_EQ(version.status, 0u);
    EXPECT_EQ(version.output.rfind("pcm-extract ", 0), 0u) << version.output;
}

// A target path near 260 characters in a folder of 239: the temporary file's path beside it
// passes 260, and both must be written all the same.
TEST(CommandLine, ConvertsAtPathsNearTheOldLimit)
{
    TempFolder folder;
    std::wstring deep = folder / std::wstring(239 - (folder / L"").size(), L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    std::wstring stem = deep + L"\\x";
    writeFile(stem + L".snd", literalStream(kRaw));
    ASSERT_EQ((stem + L".WAV").size(), 245u);
    ToolRun run = runTool(L"\"" + stem + L".snd\"", folder / L"");
    EXPECT_EQ(run.status, 0u) << run.output;
    EXPECT_EQ(readFile(stem + L".WAV"), waveFile(unsignedSamples(kRaw)));
    DeleteFileW((stem + L".snd").c_str());
    DeleteFileW((stem + L".WAV").c_str());
    RemoveDirectoryW(deep.c_str());
}

} // namespace
