// pcm-extract.exe as a Windows user runs it from a console: non-ASCII names and wildcards on
// its command line, names as Windows reads them, devices, paths near the old 260-character
// limit, the filter on standard input and output (a pipe kept in the temporary folder, never
// into its own input), a file named twice. What it says goes to standard error.
#include "WindowsApp.h"

#include "Programs.h"

#include <string_view>

namespace {

// pcm-extract.exe beside this build's tests.
ToolRun runTool(const std::wstring& arguments, const std::wstring& folder,
                const std::wstring& input = L"")
{
    return runProgram(L"pcm-extract.exe", arguments, folder, input);
}

ToolRun runTool(const std::wstring& arguments, const std::wstring& folder,
                const Redirections& redirections)
{
    return runProgram(L"pcm-extract.exe", arguments, folder, redirections);
}

bool has(const std::string& text, std::string_view part)
{
    return text.find(part) != std::string::npos;
}

const Bytes kRaw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

TEST(CommandLine, TakesJapaneseNamesAndWildcards)
{
    TempDir folder;
    std::wstring japanese = L"\x65E5\x672C\x8A9E\x306E\x97F3"; // 日本語の音
    writeFile(folder / (japanese + L".snd"), literalStream(kRaw));
    writeFile(folder / L"two.snd", literalStream({7, 7}));
    writeFile(folder / L"other.dat", literalStream({9}));

    ToolRun named = runTool(L"\"" + japanese + L".snd\"", folder / L"");
    EXPECT_EQ(named.status, 0u) << named.err;
    EXPECT_TRUE(has(named.err, "FileName : " + utf8(japanese) + ".snd\n")) << named.err;
    EXPECT_EQ(named.out, "");
    EXPECT_EQ(readFile(folder / (japanese + L".WAV")), waveFile(unsignedSamples(kRaw)));

    DeleteFileW((folder / (japanese + L".WAV")).c_str());
    ToolRun matched = runTool(L"*.snd", folder / L"");
    EXPECT_EQ(matched.status, 0u) << matched.err;
    EXPECT_TRUE(has(matched.err, "2 files: 2 converted, 0 skipped, 0 failed")) << matched.err;
    EXPECT_EQ(readFile(folder / (japanese + L".WAV")), waveFile(unsignedSamples(kRaw)));
    EXPECT_EQ(readFile(folder / L"two.WAV"), waveFile(unsignedSamples({7, 7})));
    EXPECT_EQ(GetFileAttributesW((folder / L"other.WAV").c_str()), INVALID_FILE_ATTRIBUTES);

    for (const wchar_t* asked : {L"--version", L"/?"}) {
        SCOPED_TRACE(utf8(asked));
        ToolRun shown = runTool(asked, folder / L"");
        EXPECT_EQ(shown.status, 0u);
        EXPECT_TRUE(shown.out.starts_with(asked[0] == L'/' ? "Usage: pcm-extract" : "pcm-extract "))
            << shown.out;
        EXPECT_EQ(shown.err, "");
    }
}

// The names the program's own wildcards match are files, never options, whatever they start
// with; a wildcard in quotes or in the value of -o is no wildcard.
TEST(CommandLine, WildcardsStandForFilesOnly)
{
    TempDir folder;
    writeFile(folder / L"-q.snd", literalStream(kRaw));
    writeFile(folder / L"a.snd", literalStream({7}));
    CreateDirectoryW((folder / L"out").c_str(), nullptr);

    ToolRun matched = runTool(L"*.snd", folder / L"");
    EXPECT_EQ(matched.status, 0u) << matched.err;
    EXPECT_TRUE(has(matched.err, "FileName : -q.snd\nOutFile  : -q.WAV\n")) << matched.err;
    EXPECT_EQ(readFile(folder / L"-q.WAV"), waveFile(unsignedSamples(kRaw)));
    EXPECT_EQ(readFile(folder / L"a.WAV"), waveFile(unsignedSamples({7})));

    ToolRun quoted = runTool(L"\"*.snd\"", folder / L"");
    EXPECT_EQ(quoted.status, 1u);
    EXPECT_TRUE(has(quoted.err, "pcm-extract: Cannot open *.snd: ")) << quoted.err;

    ToolRun folderValue = runTool(L"-o o?t a.snd", folder / L"");
    EXPECT_EQ(folderValue.status, 2u);
    EXPECT_TRUE(has(folderValue.err, "pcm-extract: cannot write into o?t: ")) << folderValue.err;
    EXPECT_EQ(folder.list(),
              (std::vector<std::wstring>{L"-q.WAV", L"-q.snd", L"a.WAV", L"a.snd", L"out"}));
}

// Windows opens x.snd for "x.snd." and "x.snd ": the names shown and the output are that
// file's. A device is not a regular file, as on Linux.
TEST(CommandLine, NamesAsWindowsReadsThem)
{
    TempDir folder;
    writeFile(folder / L"x.snd", literalStream(kRaw));
    for (const wchar_t* given : {L"x.snd.", L"\"x.snd \"", L"\"x.snd. .\""}) {
        SCOPED_TRACE(utf8(given));
        DeleteFileW((folder / L"x.WAV").c_str());
        ToolRun run = runTool(given, folder / L"");
        EXPECT_EQ(run.status, 0u) << run.err;
        EXPECT_TRUE(run.err.starts_with("FileName : x.snd\nOutFile  : x.WAV\n")) << run.err;
        EXPECT_EQ(readFile(folder / L"x.WAV"), waveFile(unsignedSamples(kRaw)));
        EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"x.WAV", L"x.snd"}));
    }
    for (const char* device : {"NUL", "CON", "aux.snd", "nul.dat"}) {
        SCOPED_TRACE(device);
        std::wstring wide(device, device + std::string_view(device).size());
        ToolRun run = runTool(wide, folder / L"");
        EXPECT_EQ(run.status, 1u);
        EXPECT_TRUE(has(run.err, std::string("pcm-extract: Cannot convert ") + device +
                                     ": not a regular file\n"))
            << run.err;
    }
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"x.WAV", L"x.snd"}));
}

// "-" reads the stream from standard input; -c writes the WAV file to standard output, byte
// for byte, and nothing else goes there.
TEST(CommandLine, AFilterOnStandardInputAndOutput)
{
    TempDir folder;
    Bytes raw(100000, 0x5A);
    writeFile(folder / L"s.snd", literalStream(raw));
    Bytes bytes = waveFile(unsignedSamples(raw));
    std::string wave(bytes.begin(), bytes.end());

    ToolRun file = runTool(L"-c s.snd", folder / L"");
    EXPECT_EQ(file.status, 0u) << file.err;
    EXPECT_TRUE(file.out == wave) << file.out.size() << " bytes";
    EXPECT_TRUE(file.err.starts_with("FileName : s.snd\nOutFile  : standard output\n")) << file.err;

    ToolRun input = runTool(L"-q -", folder / L"", folder / L"s.snd");
    EXPECT_EQ(input.status, 0u) << input.err;
    EXPECT_TRUE(input.out == wave) << input.out.size() << " bytes";
    EXPECT_EQ(input.err, "");

    writeFile(folder / L"w.wav", bytes);
    ToolRun refused = runTool(L"-", folder / L"", folder / L"w.wav");
    EXPECT_EQ(refused.status, 1u);
    EXPECT_EQ(refused.out, "");
    EXPECT_TRUE(has(refused.err, "pcm-extract: standard input is a WAV file already\n"))
        << refused.err;
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"s.snd", L"w.wav"}));
}

// Standard input from a pipe is kept in an unnamed file of the temporary folder while it
// converts, which goes with the program; a closed one says so.
TEST(CommandLine, KeepsAPipedStreamInTheTemporaryFolder)
{
    TempDir folder;
    ASSERT_TRUE(CreateDirectoryW((folder / L"tmp").c_str(), nullptr));
    Bytes raw(100000, 0x3C);
    Bytes wave = waveFile(unsignedSamples(raw));
    Redirections piped;
    piped.piped = literalStream(raw);
    piped.temporaries = folder / L"tmp\\";
    ToolRun run = runTool(L"-q -", folder / L"", piped);
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == std::string(wave.begin(), wave.end())) << run.out.size() << " bytes";
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"tmp"}));

    piped.temporaries = folder / L"none\\";
    ToolRun nowhere = runTool(L"-q -", folder / L"", piped);
    EXPECT_EQ(nowhere.status, 1u);
    EXPECT_EQ(nowhere.out, "");
    EXPECT_TRUE(has(nowhere.err, "pcm-extract: Cannot read standard input: cannot keep a copy in "
                                 "the temporary folder: No such file or directory\n"))
        << nowhere.err;

    Redirections none;
    none.noInput = true;
    ToolRun closed = runTool(L"-q -", folder / L"", none);
    EXPECT_EQ(closed.status, 1u);
    EXPECT_EQ(closed.out, "");
    EXPECT_EQ(closed.err, "pcm-extract: Cannot read standard input: Bad file descriptor\n");
}

// Standard output on the input's own file gets nothing, and the file stays as it was.
TEST(CommandLine, NeverWritesIntoItsOwnInput)
{
    TempDir folder;
    Bytes stream = literalStream(Bytes(3000, 0x21));
    writeFile(folder / L"x.snd", stream);
    struct Case {
        const wchar_t* arguments;
        bool fromInput;
        std::string said;
    } cases[] = {
        {L"-q -c x.snd", false, "x.snd"},
        {L"-q -", true, "standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(c.arguments));
        Redirections onItself;
        onItself.output = folder / L"x.snd";
        if (c.fromInput)
            onItself.input = folder / L"x.snd";
        ToolRun run = runTool(c.arguments, folder / L"", onItself);
        EXPECT_EQ(run.status, 1u);
        EXPECT_EQ(run.err,
                  "pcm-extract: Cannot convert " + c.said + ": standard output is the same file\n");
        EXPECT_EQ(readFile(folder / L"x.snd"), stream);
    }
    EXPECT_EQ(folder.list(), (std::vector<std::wstring>{L"x.snd"}));
}

// One file named twice is converted once, the other name skipped.
TEST(CommandLine, TakesAFileNamedTwiceOnce)
{
    TempDir folder;
    writeFile(folder / L"a.snd", literalStream(kRaw));
    ToolRun run = runTool(L"a.snd .\\a.snd", folder / L"");
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("Skipped .\\a.snd: named twice\n"
                                  "2 files: 1 converted, 1 skipped, 0 failed\n"))
        << run.err;
    EXPECT_EQ(readFile(folder / L"a.WAV"), waveFile(unsignedSamples(kRaw)));
}

// A target path near 260 characters in a folder of 239: the temporary file's path beside it
// passes 260, and both must be written all the same.
TEST(CommandLine, ConvertsAtPathsNearTheOldLimit)
{
    TempDir folder;
    std::wstring deep = folder / std::wstring(239 - (folder / L"").size(), L'd');
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr));
    std::wstring stem = deep + L"\\x";
    writeFile(stem + L".snd", literalStream(kRaw));
    ASSERT_EQ((stem + L".WAV").size(), 245u);
    ToolRun run = runTool(L"\"" + stem + L".snd\"", folder / L"");
    EXPECT_EQ(run.status, 0u) << run.err;
    EXPECT_EQ(readFile(stem + L".WAV"), waveFile(unsignedSamples(kRaw)));
    DeleteFileW((stem + L".snd").c_str());
    DeleteFileW((stem + L".WAV").c_str());
    RemoveDirectoryW(deep.c_str());
}

} // namespace
