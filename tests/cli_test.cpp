// pcm-extract as a user runs it: what it writes, what it says and its exit status.
#include "support/Fixtures.h"
#include "support/Tool.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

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

// Each file gets its own lines, once, and "Done." only once its output is written.
TEST(PcmExtract, TellsEachFileOnceAndDoneOnlyForAWrittenFile)
{
    TempDir dir;
    writeFile(dir / "a.snd", {0x00, 0x41});
    writeFile(dir / "a.dat", {0x00, 0x42});
    writeFile(dir / "b.snd", {0x00, 0x43});
    std::string tooLong(253, 'c'); // its output name, with ".WAV", is too long for the folder
    writeFile(dir / tooLong, {0x00, 0x44});
    struct Case {
        std::vector<std::string> files;
        int status;
        std::string said;
    } cases[] = {
        {{tooLong},
         1,
         "FileName : " + tooLong + "\nOutFile  : " + tooLong + ".WAV\nCannot write " + tooLong +
             ".WAV: File name too long\n"},
        {{"a.snd", "b.snd"},
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : b.snd\nOutFile  : b.WAV\nExtracting... 00%\nDone.\n"},
        // One output for two files: the first file's is kept, the second is not converted.
        {{"a.snd", "a.dat"},
         1,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.dat\nOutFile  : a.WAV\nSkipped a.dat: a.WAV was already written from "
         "a.snd\nDone. 1 of 2 files failed: Skipped a.dat: a.WAV was already written from a.snd\n"},
        {{"a.snd", "a.snd"},
         1,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.snd\nOutFile  : a.WAV\nSkipped a.snd: a.WAV was already written from "
         "a.snd\nDone. 1 of 2 files failed: Skipped a.snd: a.WAV was already written from a.snd\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.back());
        fs::remove(dir / "a.WAV");
        std::string arguments;
        for (const std::string& file : c.files)
            arguments += " " + Quoted(dir / file);
        ToolRun run = RunPcmExtract(arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.output, c.said);
    }
    EXPECT_EQ(readFile(dir / "a.WAV"), waveFile({0xC1}));
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"a.WAV", "a.dat", "a.snd", "b.WAV", "b.snd", tooLong}));
}

// pcm-extract started directly, with its output to a file; prepare runs in the child first.
pid_t startPcmExtract(const std::vector<std::string>& files, const std::string& outputPath,
                      const std::function<void()>& prepare = {})
{
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        if (prepare)
            prepare();
        int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        std::vector<char*> argv{const_cast<char*>(PCM_EXTRACT_PATH)};
        for (const std::string& file : files)
            argv.push_back(const_cast<char*>(file.c_str()));
        argv.push_back(nullptr);
        ::execv(PCM_EXTRACT_PATH, argv.data());
        ::_exit(127);
    }
    return child;
}

bool holdsTemporaryFile(const TempDir& dir)
{
    for (const std::string& name : dir.list())
        if (name.rfind(".pcm-extract-", 0) == 0)
            return true;
    return false;
}

// A signal that ends pcm-extract in the middle of a file takes the temporary file with it, and
// the earlier output stays.
TEST(PcmExtract, EndedBySignalLeavesNoTemporaryFile)
{
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempDir dir;
        writeFile(dir / "long.snd", {});
        fs::resize_file(dir / "long.snd",
                        256 << 20); // zeros: flags and literals, seconds to decode
        writeFile(dir / "long.WAV", {7, 7, 7});
        pid_t child = startPcmExtract({dir / "long.snd"},
                                      dir.path() + "/../out-" + std::to_string(::getpid()));
        for (int wait = 0; wait < 10000 && !holdsTemporaryFile(dir); ++wait)
            ::usleep(1000);
        ASSERT_TRUE(holdsTemporaryFile(dir));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"long.WAV", "long.snd"}));
        EXPECT_EQ(readFile(dir / "long.WAV"), (Bytes{7, 7, 7}));
        fs::remove(dir.path() + "/../out-" + std::to_string(::getpid()));
    }
}

// A file-size limit makes the write fail instead of ending the process: the file is reported
// and the next one is converted.
TEST(PcmExtract, FileSizeLimitFailsOneFileOnly)
{
    TempDir dir;
    writeFile(dir / "big.snd", {});
    fs::resize_file(dir / "big.snd", 300000);
    writeFile(dir / "small.snd", {0x00});
    std::string log = dir / "log.txt";
    pid_t child = startPcmExtract({dir / "big.snd", dir / "small.snd"}, log, [] {
        rlimit limit = {100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::string said(reinterpret_cast<const char*>(readFile(log).data()), readFile(log).size());
    EXPECT_NE(said.find("Done. 1 of 2 files failed: Cannot write big.WAV: File too large"),
              std::string::npos)
        << said;
    EXPECT_EQ(readFile(dir / "small.WAV"), waveFile({0x7F}));
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"big.snd", "log.txt", "small.WAV", "small.snd"}));
}

} // namespace
