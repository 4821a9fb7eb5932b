// pcm-extract as a user runs it: what it writes, what it says and its exit status.
#include "support/Streams.h"
#include "support/TempDir.h"
#include "support/Tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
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
    writeFile(dir / "two.dat", {0x00, 0x7F});
    ToolRun run = RunPcmExtract(Quoted(dir / "one.snd") + " " + Quoted(dir / "two.dat"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "FileName : one.snd\nOutFile  : one.WAV\nExtracting... 00%\nDone.\n"
                          "FileName : two.dat\nOutFile  : two.WAV\nExtracting... 00%\nDone.\n"
                          "2 files: 2 converted, 0 skipped, 0 failed\n");
    EXPECT_EQ(readFile(dir / "one.WAV"), waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(readFile(dir / "two.WAV"), waveFile({0xFF}));
}

// What the command line says decides the exit status: 0 all done, 1 any failed, 2 wrong.
TEST(PcmExtract, ExitStatus)
{
    TempDir dir;
    writeFile(dir / "ok.snd", {0x00, 0x7F});
    writeFile(dir / "plain", {1});
    std::string ok = Quoted(dir / "ok.snd");
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    } cases[] = {
        {"", 2, "pcm-extract: no file given\nUsage: pcm-extract [OPTION]... FILE..."},
        {"--bogus " + ok, 2, "pcm-extract: unknown option --bogus\nUsage:"},
        {"-x " + ok, 2, "unknown option -x"},
        {"--quiet=yes " + ok, 2, "option --quiet takes no value"},
        {ok + " -o", 2, "option -o needs a value"},
        {"--output-dir= " + ok, 2, "the output folder is empty"},
        {"-o " + Quoted(dir / "none") + " " + ok, 2,
         "pcm-extract: cannot write into " + dir / "none" + ": No such file or directory\n"},
        {"-o " + Quoted(dir / "plain") + " " + ok, 2,
         "cannot write into " + dir / "plain" + ": not a folder"},
        {"--help", 0, "Usage: pcm-extract [OPTION]... FILE..."},
        {"-qh", 0, "  -n, --no-clobber"},
        {"--version", 0, "pcm-extract " PCM_VERSION "\n"},
        {"--vers", 0, "pcm-extract " PCM_VERSION "\n"},
        {ok + " " + Quoted(dir / "none.snd"), 1,
         "Cannot open none.snd: No such file or directory\n"
         "2 files: 1 converted, 0 skipped, 1 failed\n"},
        {"-- " + ok, 0, "Done."},
        {"--help >/dev/full", 1, ""},
        {"--version >/dev/full", 1, ""},
        // What it says goes nowhere: a failure, though the file was converted.
        {ok + " >/dev/full", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = RunPcmExtract(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"ok.WAV", "ok.snd", "plain"}));
}

// The options a script needs: an output folder, keeping what exists, and quiet.
TEST(PcmExtract, Options)
{
    TempDir dir;
    fs::create_directory(dir / "in");
    fs::create_directory(dir / "out");
    writeFile(dir / "in/a.snd", {0x00, 0x41});
    writeFile(dir / "in/a.dat", {0x00, 0x42});
    writeFile(dir / "in/b.snd", {0x00, 0x43});
    std::string a = Quoted(dir / "in/a.snd");
    std::string b = Quoted(dir / "in/b.snd");
    std::string out = Quoted(dir / "out");
    struct Case {
        const char* name;
        std::string arguments;
        int status;
        std::string said;
        std::vector<std::string> outputs; // what dir/out holds afterwards
    } cases[] = {
        {"output folder",
         "-o " + out + " " + a + " " + b,
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : b.snd\nOutFile  : b.WAV\nExtracting... 00%\nDone.\n"
         "2 files: 2 converted, 0 skipped, 0 failed\n",
         {"a.WAV", "b.WAV"}},
        {"two inputs, one output in the folder",
         "--output-dir=" + out + " " + a + " " + Quoted(dir / "in/a.dat"),
         1,
         "FileName : a.dat\nOutFile  : a.WAV\nSkipped a.dat: a.WAV was already written from "
         "a.snd\n2 files: 1 converted, 0 skipped, 1 failed\n",
         {"a.WAV"}},
        {"keep what exists",
         "-n -o" + out + " " + a + " " + b,
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nSkipped a.snd: a.WAV exists already\n"
         "FileName : b.snd\nOutFile  : b.WAV\nExtracting... 00%\nDone.\n"
         "2 files: 1 converted, 1 skipped, 0 failed\n",
         {"a.WAV", "b.WAV"}},
        {"quiet and keep",
         "-qn --output-dir " + out + " " + a + " " + b,
         0,
         "",
         {"a.WAV", "b.WAV"}},
        {"quiet tells failures",
         "--quiet -o " + out + " " + a + " " + Quoted(dir / "in/c.snd"),
         1,
         "Cannot open c.snd: No such file or directory\n",
         {"a.WAV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        if (std::string(c.name).find("keep") != std::string::npos)
            writeFile(dir / "out/a.WAV", {5, 5});
        ToolRun run = RunPcmExtract(c.arguments);
        EXPECT_EQ(run.status, c.status);
        if (c.said.starts_with("FileName : a.dat"))
            EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        else
            EXPECT_EQ(run.output, c.said);
        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            listed.push_back(entry.path().filename().string());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.outputs);
    }
    EXPECT_EQ(readFile(dir / "out/a.WAV"), waveFile({0xC1}));
    EXPECT_EQ(readFile(dir / "in/a.snd"), (Bytes{0x00, 0x41}));
}

// Names in messages: a folder named with its trailing slash, control characters escaped so
// that a file name cannot command the terminal.
TEST(PcmExtract, NamesEveryArgumentSafely)
{
    TempDir dir;
    fs::create_directory(dir / "tdir");
    std::string tricky = "esc\033]0;TITLE\007x.snd";
    writeFile(dir / tricky, {0x00, 0x41});
    ToolRun run = RunPcmExtract(Quoted(dir / "tdir/") + " " + Quoted(dir / tricky));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "FileName : tdir/\nOutFile  : .WAV\n"
              "Cannot open tdir/: Is a directory\n"
              "FileName : esc\\x1B]0;TITLE\\x07x.snd\nOutFile  : esc\\x1B]0;TITLE\\x07x.WAV\n"
              "Extracting... 00%\nDone.\n"
              "2 files: 1 converted, 0 skipped, 1 failed\n");
    EXPECT_EQ(readFile(dir / "esc\033]0;TITLE\007x.WAV"), waveFile({0xC1}));
}

// A stream whose last token the file cuts is converted as the format defines, with a warning;
// one that ends on a whole token gets none.
TEST(PcmExtract, WarnsOfAStreamCutInsideAToken)
{
    TempDir dir;
    writeFile(dir / "cut.snd", {0x80, 0x05});   // a reference without its second byte
    writeFile(dir / "whole.snd", {0x00, 0x41}); // a flag byte and its one literal
    ToolRun run = RunPcmExtract("-q " + Quoted(dir / "cut.snd") + " " + Quoted(dir / "whole.snd"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "cut.snd: the stream ends inside a token; the file may be cut short\n");
    EXPECT_EQ(readFile(dir / "cut.WAV"), waveFile({0x80}));
}

// Started with its standard descriptors closed, it opens none of its files on them: its
// messages cannot land in a WAV file.
TEST(PcmExtract, ClosedStandardDescriptorsStayOutOfTheOutput)
{
    TempDir dir;
    Bytes raw(5000, 0x12);
    writeFile(dir / "s1.snd", literalStream(raw));
    for (const char* closing : {"<&- 2>&-", ">&- 2>&-", "<&- >&- 2>&-"}) {
        SCOPED_TRACE(closing);
        fs::remove(dir / "s1.WAV");
        std::string command =
            std::string(PCM_EXTRACT_PATH) + " " + Quoted(dir / "s1.snd") + " " + closing;
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(readFile(dir / "s1.WAV"), waveFile(unsignedSamples(raw)));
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
         "FileName : b.snd\nOutFile  : b.WAV\nExtracting... 00%\nDone.\n"
         "2 files: 2 converted, 0 skipped, 0 failed\n"},
        // One output for two files: the first file's is kept, the second is not converted.
        {{"a.snd", "a.dat"},
         1,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.dat\nOutFile  : a.WAV\nSkipped a.dat: a.WAV was already written from "
         "a.snd\n2 files: 1 converted, 0 skipped, 1 failed\n"},
        {{"a.snd", "a.snd"},
         1,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.snd\nOutFile  : a.WAV\nSkipped a.snd: a.WAV was already written from "
         "a.snd\n2 files: 1 converted, 0 skipped, 1 failed\n"},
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

// A signal that was ignored when it started stays ignored (nohup, a job started in the
// background): signals that come while the temporary file is written leave the file converted
// whole.
TEST(PcmExtract, ASignalIgnoredAtStartStaysIgnored)
{
    TempDir dir;
    // Zeros: each group a flag byte and eight literals, 16 MiB of silence to write.
    constexpr std::size_t kGroups = std::size_t{1} << 21;
    writeFile(dir / "long.snd", {});
    fs::resize_file(dir / "long.snd", 9 * kGroups);
    std::string log = dir.path() + "/../log-" + std::to_string(::getpid());
    pid_t child = startPcmExtract({dir / "long.snd"}, log, [] {
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
    });
    for (int wait = 0; wait < 10000 && !holdsTemporaryFile(dir); ++wait)
        ::usleep(1000);
    // Held still while the signals are sent, so that they come while the temporary file is
    // there; a handler would run once it goes on.
    ::kill(child, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "pcm-extract ended before the signals, status " << status;
    EXPECT_TRUE(holdsTemporaryFile(dir)) << "the signals came when no file was being written";
    ::kill(child, SIGHUP);
    ::kill(child, SIGINT);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(readFile(dir / "long.WAV"), waveFile(Bytes(8 * kGroups, 0x80)));
    fs::remove(log);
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
    EXPECT_NE(said.find("Cannot write big.WAV: File too large\n"), std::string::npos) << said;
    EXPECT_NE(said.find("2 files: 1 converted, 0 skipped, 1 failed\n"), std::string::npos) << said;
    EXPECT_EQ(readFile(dir / "small.WAV"), waveFile({0x7F}));
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"big.snd", "log.txt", "small.WAV", "small.snd"}));
}

} // namespace
