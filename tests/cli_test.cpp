// pcm-extract as a user runs it: what it writes, what it says and its exit status.
#include "support/Fixtures.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string output; // stdout and stderr together
};

ToolRun pcmExtract(const std::string& arguments)
{
    std::string command = std::string(PCM_EXTRACT_PATH) + " " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
        run.output += chunk.data();
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string quoted(const std::string& path) { return "'" + path + "'"; }

TEST(PcmExtract, ConvertsEveryFileAndSaysSo)
{
    TempDir dir;
    writeFile(dir / "one.snd", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
    writeFile(dir / "two.dat", {0x00});
    ToolRun run = pcmExtract(quoted(dir / "one.snd") + " " + quoted(dir / "two.dat"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "FileName : one.snd\nOutFile  : one.WAV\nExtracting... 00%\nDone.\n"
                          "FileName : two.dat\nOutFile  : two.WAV\nExtracting... 00%\nDone.\n");
    EXPECT_EQ(readFile(dir / "one.WAV"), waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(readFile(dir / "two.WAV"), waveFile({0x7F}));
}

TEST(PcmExtract, ExitStatus)
{
    TempDir dir;
    writeFile(dir / "ok.snd", {0x00});
    struct Case {
        std::string arguments;
        int status;
        const char* said;
    } cases[] = {
        {"", 2, "Usage: pcm-extract FILE..."},
        {"--bogus " + quoted(dir / "ok.snd"), 2, "unknown option --bogus"},
        {"--help", 0, "Usage: pcm-extract FILE..."},
        {quoted(dir / "ok.snd") + " " + quoted(dir / "none.snd"), 1,
         "Done. 1 of 2 files failed: Cannot open none.snd: No such file or directory"},
        {"-- " + quoted(dir / "ok.snd"), 0, "Done."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = pcmExtract(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

} // namespace
