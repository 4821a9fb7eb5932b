// pcm-extract as a user runs it: what it writes, what it says and its exit status.
#include "support/Fixtures.h"
#include "support/Tool.h"

namespace {

TEST(PcmExtract, ConvertsEveryFileAndSaysSo)
{
    TempDir dir;
    writeFile(dir / "one.snd", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
    writeFile(dir / "two.dat", {0x00});
    ToolRun run = RunPcmExtract(Quoted(dir / "one.snd") + " " + Quoted(dir / "two.dat"));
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
        {"--bogus " + Quoted(dir / "ok.snd"), 2, "unknown option --bogus"},
        {"--help", 0, "Usage: pcm-extract FILE..."},
        {Quoted(dir / "ok.snd") + " " + Quoted(dir / "none.snd"), 1,
         "Done. 1 of 2 files failed: Cannot open none.snd: No such file or directory"},
        {"-- " + Quoted(dir / "ok.snd"), 0, "Done."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = RunPcmExtract(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
}

} // namespace
