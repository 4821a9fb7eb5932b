// pcm-extract.exe as a Windows user runs it from a console: non-ASCII names and wildcards on
// its command line, and paths near the old 260-character limit.
#include "WindowsApp.h"

#include "Programs.h"

namespace {

ToolRun runTool(const std::wstring& arguments, const std::wstring& folder)
{
    return runProgram(L"pcm-extract.exe", arguments, folder);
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
