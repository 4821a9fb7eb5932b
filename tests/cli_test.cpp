// pcm-extract as a user runs it: what it writes, what it says and its exit status. What it says
// goes to standard error; standard output holds only what was asked for there (a WAV file with
// -c, the help, the version).
#include "support/Streams.h"
#include "support/TempDir.h"
#include "support/Tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <pty.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// What a run said, with standard output checked to hold nothing.
std::string saidOnly(const ToolRun& run)
{
    EXPECT_EQ(run.out, "") << "standard output holds what belongs on standard error";
    return run.err;
}

TEST(PcmExtract, ConvertsEveryFileAndSaysSo)
{
    TempDir dir;
    writeFile(dir / "one.snd", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
    writeFile(dir / "two.dat", {0x00, 0x7F});
    ToolRun run = RunPcmExtract(Quoted(dir / "one.snd") + " " + Quoted(dir / "two.dat"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(saidOnly(run), "FileName : one.snd\nOutFile  : one.WAV\nExtracting... 00%\nDone.\n"
                             "FileName : two.dat\nOutFile  : two.WAV\nExtracting... 00%\nDone.\n"
                             "2 files: 2 converted, 0 skipped, 0 failed\n");
    EXPECT_EQ(readFile(dir / "one.WAV"), waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(readFile(dir / "two.WAV"), waveFile({0xFF}));
}

// What the command line says decides the exit status: 0 all done, 1 any failed or what it had
// to write went nowhere, 2 wrong. Help and version go to standard output, all else to error.
// What each command line asks for, or what is wrong with it, is command_line_test.cpp's.
TEST(PcmExtract, ExitStatus)
{
    TempDir dir;
    writeFile(dir / "ok.snd", {0x00, 0x7F});
    writeFile(dir / "plain", {1});
    fs::create_directory(dir / "out");
    std::string ok = Quoted(dir / "ok.snd");
    const std::string usage = "Usage: pcm-extract [OPTION]... FILE...";
    const std::string badDescriptor = "pcm-extract: Cannot write standard output: Bad file "
                                      "descriptor\n";
    struct Case {
        std::string arguments;
        int status;
        std::string said;    // found in standard error
        std::string written; // found in standard output; empty: it holds nothing
    } cases[] = {
        {"", 2, "pcm-extract: no file given\n" + usage},
        {"--bogus " + ok, 2, "pcm-extract: unknown option --bogus\n" + usage},
        {"-o " + Quoted(dir / "none") + " " + ok, 2,
         "pcm-extract: cannot write into " + dir / "none" + ": No such file or directory\n"},
        {"-o " + Quoted(dir / "plain") + " " + ok, 2,
         "cannot write into " + dir / "plain" + ": not a folder"},
        {"-o " + Quoted(dir / "\033[2Jx") + " " + ok, 2,
         "pcm-extract: cannot write into " + dir / "\\x1B[2Jx: No such file or directory\n"},
        {"--help", 0, "", usage},
        {"-qh", 0, "", "  -n, --no-clobber"},
        {"--version", 0, "", "pcm-extract " PCM_VERSION "\n"},
        {ok + " " + Quoted(dir / "none.snd"), 1,
         "pcm-extract: Cannot open " + dir / "none.snd" +
             ": No such file or directory\n"
             "2 files: 1 converted, 0 skipped, 1 failed\n"},
        {"-- " + ok, 0, "Done."},
        {"--help >/dev/full", 1, "pcm-extract: Cannot write standard output: "},
        {"--version >/dev/full", 1, "pcm-extract: Cannot write standard output: "},
        {"--help >&-", 1, badDescriptor},
        {"--version >&-", 1, badDescriptor},
        // What it says goes nowhere: a failure, though the file was converted.
        {ok + " 2>/dev/full", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = RunPcmExtract(c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        if (c.written.empty())
            EXPECT_EQ(run.out, "");
        else
            EXPECT_NE(run.out.find(c.written), std::string::npos) << run.out;
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"ok.WAV", "ok.snd", "out", "plain"}));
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
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.dat\nOutFile  : a.WAV\npcm-extract: Cannot convert " +
             dir / "in/a.dat: " + dir / "out/a.WAV was already written from " +
             dir / "in/a.snd\n"
                   "2 files: 1 converted, 0 skipped, 1 failed\n",
         {"a.WAV"}},
        {"keep what exists",
         "-n -o" + out + " " + a + " " + b,
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nSkipped " + dir / "in/a.snd: " +
             dir / "out/a.WAV exists already\n"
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
         "pcm-extract: Cannot open " + dir / "in/c.snd: No such file or directory\n",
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
        EXPECT_EQ(saidOnly(run), c.said);
        std::vector<std::string> listed;
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            listed.push_back(entry.path().filename().string());
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.outputs);
    }
    EXPECT_EQ(readFile(dir / "out/a.WAV"), waveFile({0xC1}));
    EXPECT_EQ(readFile(dir / "in/a.snd"), (Bytes{0x00, 0x41}));
}

// Errors and warnings begin with the program's name and name the file by the path it was given
// as, so that two files of one name in two folders read apart in a cron mail.
TEST(PcmExtract, MessagesNameTheProgramAndThePathAsGiven)
{
    TempDir dir;
    fs::create_directory(dir / "x");
    fs::create_directory(dir / "y");
    writeFile(dir / "x/a.snd", {0x80, 0x05}); // cut inside its last token
    fs::create_directory(dir / "y/a.WAV");
    writeFile(dir / "y/a.snd", {0x00, 0x41});
    ToolRun run = RunShell("cd " + Quoted(dir.path()) + " && " + PcmExtract() +
                           " -q x/a.snd y/a.snd ./z/a.snd");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(saidOnly(run),
              "pcm-extract: x/a.snd: the stream ends inside a token; the file may be cut short\n"
              "pcm-extract: Cannot write y/a.WAV: a folder has that name\n"
              "pcm-extract: Cannot open ./z/a.snd: No such file or directory\n");
}

// Every name is shown through one escape: control characters (C0, DEL, and C1 such as the
// lone 0x9B that some terminals take for CSI) and bytes that are no UTF-8 as \xHH, and the
// backslash doubled, so that a name holding the four characters "\x1B" and one holding ESC
// read apart. The FileName lines show the name; messages show the path.
TEST(PcmExtract, NamesEveryArgumentSafely)
{
    TempDir dir;
    fs::create_directory(dir / "tdir");
    struct Case {
        std::string name;
        std::string shown;
    } cases[] = {
        {"esc\033]0;TITLE\007x.snd", "esc\\x1B]0;TITLE\\x07x.snd"},
        {"lit\\x1B.snd", "lit\\\\x1B.snd"},
        {"csi\xC2\x9B"
         "2J.snd",
         "csi\\xC2\\x9B2J.snd"},
        {"lone\x9B.snd", "lone\\x9B.snd"},
        {"latin\xE9.snd", "latin\\xE9.snd"},
        {"caf\xC3\xA9 \xE6\x97\xA5.snd", "caf\xC3\xA9 \xE6\x97\xA5.snd"},
        {"del\x7F.snd", "del\\x7F.snd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        writeFile(dir / c.name, {});
        std::string stem = c.name.substr(0, c.name.size() - 4);
        std::string shownStem = c.shown.substr(0, c.shown.size() - 4);
        ToolRun run = RunPcmExtract(Quoted(dir / c.name));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(saidOnly(run), "FileName : " + c.shown + "\nOutFile  : " + shownStem +
                                     ".WAV\npcm-extract: Cannot convert " + dir / c.shown +
                                     ": the file is empty\n");
        EXPECT_FALSE(exists(dir / (stem + ".WAV")));
    }
    writeFile(dir / "ok.snd", {0x00, 0x41});
    ToolRun run = RunPcmExtract(Quoted(dir / "tdir/") + " " + Quoted(dir / "ok.snd"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(saidOnly(run),
              "FileName : tdir/\nOutFile  : tdir.WAV\n"
              "pcm-extract: Cannot open " +
                  dir / "tdir/: Is a directory\n"
                        "FileName : ok.snd\nOutFile  : ok.WAV\nExtracting... 00%\nDone.\n"
                        "2 files: 1 converted, 0 skipped, 1 failed\n");
    EXPECT_EQ(readFile(dir / "ok.WAV"), waveFile({0xC1}));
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
    EXPECT_EQ(saidOnly(run), "pcm-extract: " + dir / "cut.snd" +
                                 ": the stream ends inside a token; the file may be cut short\n");
    EXPECT_EQ(readFile(dir / "cut.WAV"), waveFile({0x80}));
}

// What cannot be converted reads as a failure and counts as one: no "Skipped" for a refusal.
// With -n only an output that is kept is skipped; a folder of its name is none.
TEST(PcmExtract, RefusalsAreFailuresAndSaySo)
{
    TempDir dir;
    Bytes wave = waveFile({1, 2, 3});
    writeFile(dir / "song.wav", wave);
    writeFile(dir / "empty.snd", {});
    writeFile(dir / "x.snd", {0x00, 0x41});
    fs::create_directory(dir / "x.WAV");
    ::mkfifo((dir / "fifo.snd").c_str(), 0644);
    struct Case {
        std::string arguments;
        std::string said;
    } cases[] = {
        {Quoted(dir / "song.wav"), "pcm-extract: " + dir / "song.wav is a WAV file already\n"},
        {Quoted(dir / "empty.snd"), "pcm-extract: Cannot convert " + dir / "empty.snd: the file is "
                                                                           "empty\n"},
        {Quoted(dir / "fifo.snd"), "pcm-extract: Cannot convert " + dir / "fifo.snd: not a regular "
                                                                          "file\n"},
        {"-n " + Quoted(dir / "x.snd"),
         "pcm-extract: Cannot write " + dir / "x.WAV: a folder has that name\n"},
        {"/proc/version", "pcm-extract: Cannot convert /proc/version: not a file with a known "
                          "length\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        if (c.arguments == "/proc/version" && !exists("/proc/version"))
            continue;
        ToolRun run = RunPcmExtract(c.arguments + " " + Quoted(dir / "x.snd"));
        EXPECT_EQ(run.status, 1);
        std::string said = saidOnly(run);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(said.find("Skipped"), std::string::npos) << said;
        EXPECT_NE(said.find("2 files: 0 converted, 0 skipped, 2 failed\n"), std::string::npos)
            << said;
    }
    EXPECT_EQ(readFile(dir / "song.wav"), wave);
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"empty.snd", "fifo.snd", "song.wav", "x.WAV", "x.snd"}));
}

// A stream is read from standard input with "-", from a pipe or a file, to its end, and the
// WAV file of it or of a FILE goes to standard output with -c: the same bytes as the file it
// would write, the header's sizes known before it is written. Messages stay on standard error.
TEST(PcmExtract, AFilterFromStandardInputToStandardOutput)
{
    TempDir dir;
    fs::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    MixedStream mixed = mixedStream(300000, 11); // beyond one read buffer
    writeFile(dir / "m.snd", mixed.stream);
    writeFile(dir / "cut.snd", {0x80, 0x05});
    Bytes wave = waveFile(unsignedSamples(mixed.raw));
    std::string m = Quoted(dir / "m.snd");
    struct Case {
        std::string command;
        std::string said;
    } cases[] = {
        {PcmExtract() + " -c " + m,
         "FileName : m.snd\nOutFile  : standard output\nExtracting... 00%\n"},
        {PcmExtract() + " --stdout -q " + m, ""},
        {"cat " + m + " | " + PcmExtract() + " -q -", ""},
        {"cat " + m + " | " + PcmExtract() + " -c -",
         "FileName : standard input\nOutFile  : standard output\nExtracting... 00%\n"},
        {PcmExtract() + " -q -- - < " + m, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ToolRun run = RunShell(c.command);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.substr(0, c.said.size()), c.said);
        if (!c.said.empty()) {
            EXPECT_TRUE(run.err.ends_with("Extracting... 90%\nDone.\n")) << run.err;
        }
        EXPECT_TRUE(run.out == text(wave)) << run.out.size() << " bytes";
    }
    EXPECT_EQ(dir.listAll(), (std::vector<std::string>{"cut.snd", "m.snd", "tmp"}));

    ToolRun cut = RunShell(PcmExtract() + " -q - < " + Quoted(dir / "cut.snd"));
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.out, text(waveFile({0x80})));
    EXPECT_EQ(cut.err, "pcm-extract: standard input: the stream ends inside a token; the file "
                       "may be cut short\n");
}

// Standard input that is no stream fails before anything is written to standard output.
TEST(PcmExtract, StandardInputThatIsNoStreamIsRefused)
{
    TempDir dir;
    fs::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    writeFile(dir / "song.wav", waveFile({1, 2, 3}));
    struct Case {
        std::string command;
        std::string said;
    } cases[] = {
        {PcmExtract() + " - <&-", "Cannot read standard input: Bad file descriptor"},
        {PcmExtract() + " -c - <&-", "Cannot read standard input: Bad file descriptor"},
        {PcmExtract() + " - </dev/null", "Cannot convert standard input: it is empty"},
        {"printf '' | " + PcmExtract() + " -", "Cannot convert standard input: it is empty"},
        {"cat " + Quoted(dir / "song.wav") + " | " + PcmExtract() + " -c -",
         "standard input is a WAV file already"},
        {PcmExtract() + " -c " + Quoted(dir / "song.wav"), dir / "song.wav is a WAV file already"},
        {PcmExtract() + " -c " + Quoted(dir / "none.snd"),
         "Cannot open " + dir / "none.snd: No such file or directory"},
        {PcmExtract() + " -c " + Quoted(dir.path()),
         "Cannot open " + dir.path() + ": Is a directory"},
        {PcmExtract() + " - <" + Quoted(dir.path()), "Cannot read standard input: Is a directory"},
        {"cat " + Quoted(dir / "song.wav") + " | TMPDIR=" + Quoted(dir / "none") + " " +
             PcmExtract() + " -",
         "Cannot read standard input: cannot keep a copy in the temporary folder: No such file "
         "or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ToolRun run = RunShell(c.command);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("pcm-extract: " + c.said + "\n"), std::string::npos) << run.err;
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// Standard input that cannot be read twice (a pipe, a device) is copied into the temporary
// folder, unnamed, so that memory stays small whatever comes; a file is read as it is. Either
// way nothing is left there.
TEST(PcmExtract, KeepsAPipedStreamInTheTemporaryFolder)
{
    TempDir dir;
    fs::create_directory(dir / "tmp");
    MixedStream mixed = mixedStream(200000, 5);
    writeFile(dir / "m.snd", mixed.stream);
    std::string wave = text(waveFile(unsignedSamples(mixed.raw)));
    struct Case {
        std::string command;
        std::string tmpdir; // where TMPDIR leads
    } cases[] = {
        {"cat m.snd | " + PcmExtract() + " -q -", dir / "tmp"},
        // A file is not copied: a temporary folder that is not there does not matter.
        {PcmExtract() + " -q - < m.snd", dir / "none"},
        {"cat m.snd | " + PcmExtract() + " -q -c -", dir / "tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ToolRun run = RunShell("cd " + Quoted(dir.path()) +
                               " && export TMPDIR=" + Quoted(c.tmpdir) + " && " + c.command);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out == wave) << run.out.size() << " bytes";
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
    // What is too large for a stream is known from a file's length, without reading it.
    writeFile(dir / "large.snd", {});
    fs::resize_file(dir / "large.snd", std::uintmax_t{1} << 32);
    ToolRun large = RunShell(PcmExtract() + " -q - < " + Quoted(dir / "large.snd"));
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(saidOnly(large), "pcm-extract: Cannot convert standard input: larger than 4 GB\n");
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// Standard output that is the input's own file (appended to it, opened on it for reading and
// writing, reached through a hard or a symbolic link) gets nothing, and the file stays as it
// was: what is written would land in what is read.
TEST(PcmExtract, NeverWritesIntoItsOwnInput)
{
    TempDir dir;
    Bytes stream = literalStream(Bytes(3000, 0x21));
    writeFile(dir / "x.snd", stream);
    fs::create_hard_link(dir / "x.snd", dir / "hard.snd");
    fs::create_symlink("x.snd", dir / "sym.snd");
    const std::string same = ": standard output is the same file\n";
    struct Case {
        std::string line;
        std::string said;
    } cases[] = {
        {"-c x.snd >> x.snd", "x.snd" + same},
        {"-c x.snd 1<> x.snd", "x.snd" + same},
        {"-c x.snd >> hard.snd", "x.snd" + same},
        {"-c x.snd >> sym.snd", "x.snd" + same},
        {"-c sym.snd >> x.snd", "sym.snd" + same},
        {"- < x.snd >> x.snd", "standard input" + same},
        {"- < x.snd 1<> x.snd", "standard input" + same},
        {"- < hard.snd >> x.snd", "standard input" + same},
        {"- < x.snd >> sym.snd", "standard input" + same},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ToolRun run =
            RunShell("cd " + Quoted(dir.path()) + " && " + PcmExtract() + " -q " + c.line);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(saidOnly(run), "pcm-extract: Cannot convert " + c.said);
        EXPECT_EQ(readFile(dir / "x.snd"), stream);
    }
    ToolRun other =
        RunShell("cd " + Quoted(dir.path()) + " && " + PcmExtract() + " -q -c x.snd >> other.WAV");
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(readFile(dir / "other.WAV"), waveFile(unsignedSamples(Bytes(3000, 0x21))));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"hard.snd", "other.WAV", "sym.snd", "x.snd"}));
}

// Runs pcm-extract on a new terminal (a pseudo-terminal as its standard input, output and
// error, unless the shell line redirects them) and returns everything the terminal showed.
ToolRun runOnATerminal(const std::string& shellLine, const char* term)
{
    std::fflush(nullptr);
    int master = -1;
    pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (term != nullptr)
            ::setenv("TERM", term, 1);
        else
            ::unsetenv("TERM");
        ::execl("/bin/sh", "sh", "-c", shellLine.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ToolRun run{-1, {}, {}};
    if (child < 0)
        return run;
    char chunk[4096];
    for (ssize_t got; (got = ::read(master, chunk, sizeof chunk)) > 0;)
        run.err.append(chunk, static_cast<std::size_t>(got));
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A WAV file is never written to a terminal, nor a stream read from one: exit status 2 and
// nothing else shown.
TEST(PcmExtract, NoWaveFileToATerminal)
{
    TempDir dir;
    writeFile(dir / "a.snd", {0x00, 0x41});
    std::string a = Quoted(dir / "a.snd");
    struct Case {
        std::string line;
        std::string said;
    } cases[] = {
        {PcmExtract() + " -c " + a,
         "pcm-extract: standard output is a terminal; a WAV file is written to a file or a "
         "pipe\r\n"},
        {PcmExtract() + " - < " + a,
         "pcm-extract: standard output is a terminal; a WAV file is written to a file or a "
         "pipe\r\n"},
        {PcmExtract() + " - > /dev/null",
         "pcm-extract: standard input is a terminal; a stream is read from a file or a pipe\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ToolRun run = runOnATerminal(c.line, "xterm");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.said);
    }
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.snd"}));
}

// On a terminal the progress is one line that rewrites itself with "\r" and ESC[K; a terminal
// that knows no escapes (TERM=dumb, or none) gets a line per step instead.
TEST(PcmExtract, ProgressLineOnlyWhereTheTerminalKnowsIt)
{
    TempDir dir;
    writeFile(dir / "a.snd", literalStream(Bytes(100, 0x11)));
    std::string line = PcmExtract() + " " + Quoted(dir / "a.snd");
    ToolRun xterm = runOnATerminal(line, "xterm");
    EXPECT_EQ(xterm.status, 0);
    EXPECT_NE(xterm.err.find("\rExtracting... 90%\033[K\rDone.\033[K\r\n"), std::string::npos)
        << xterm.err;
    for (const char* term : {"dumb", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(term != nullptr ? term : "no TERM");
        ToolRun dumb = runOnATerminal(line, term);
        EXPECT_EQ(dumb.status, 0);
        EXPECT_EQ(dumb.err.find('\033'), std::string::npos) << dumb.err;
        EXPECT_NE(dumb.err.find("Extracting... 90%\r\nDone.\r\n"), std::string::npos) << dumb.err;
    }
}

// Started with its standard descriptors closed, it opens none of its files on them: its
// messages cannot land in a WAV file. What it says to a closed standard error reaches no one,
// which fails the run as a full disk would; quiet, it says nothing.
TEST(PcmExtract, ClosedStandardDescriptorsStayOutOfTheOutput)
{
    TempDir dir;
    Bytes raw(5000, 0x12);
    writeFile(dir / "s1.snd", literalStream(raw));
    struct Case {
        const char* closing;
        const char* options;
        int status;
    } cases[] = {
        {"<&- 2>&-", "-q", 0}, {">&- 2>&-", "-q", 0}, {"<&- >&- 2>&-", "-q", 0},
        {"<&- >&-", "", 0},    {"2>&-", "", 1},       {"<&- >&- 2>&-", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.closing);
        fs::remove(dir / "s1.WAV");
        std::string command = std::string(PCM_EXTRACT_PATH) + " " + c.options + " " +
                              Quoted(dir / "s1.snd") + " " + c.closing;
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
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
         "FileName : " + tooLong + "\nOutFile  : " + tooLong + ".WAV\npcm-extract: Cannot write " +
             tooLong + ".WAV: File name too long\n"},
        {{"a.snd", "b.snd"},
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : b.snd\nOutFile  : b.WAV\nExtracting... 00%\nDone.\n"
         "2 files: 2 converted, 0 skipped, 0 failed\n"},
        // One output for two files: the first file's is kept, the second is not converted.
        {{"a.snd", "a.dat"},
         1,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.dat\nOutFile  : a.WAV\npcm-extract: Cannot convert a.dat: a.WAV was "
         "already written from a.snd\n2 files: 1 converted, 0 skipped, 1 failed\n"},
        // One file named twice: taken once, the other name skipped.
        {{"a.snd", "./a.snd"},
         0,
         "FileName : a.snd\nOutFile  : a.WAV\nExtracting... 00%\nDone.\n"
         "FileName : a.snd\nOutFile  : a.WAV\nSkipped ./a.snd: named twice\n"
         "2 files: 1 converted, 1 skipped, 0 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files.back());
        fs::remove(dir / "a.WAV");
        std::string arguments;
        for (const std::string& file : c.files)
            arguments += " " + Quoted(file);
        ToolRun run = RunShell("cd " + Quoted(dir.path()) + " && " + PcmExtract() + arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(saidOnly(run), c.said);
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

std::string temporaryFileIn(const TempDir& dir)
{
    for (const std::string& name : dir.list())
        if (name.rfind(".pcm-extract-", 0) == 0)
            return dir / name;
    return "";
}

// No core files from the signals that would leave one.
void noCoreFiles()
{
    rlimit none = {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

// Bytes the temporary file in dir holds so far; 0 while there is none.
std::uintmax_t temporaryBytes(const TempDir& dir)
{
    std::error_code error;
    std::string temporary = temporaryFileIn(dir);
    std::uintmax_t size = temporary.empty() ? 0 : fs::file_size(temporary, error);
    return error ? 0 : size;
}

// Any signal whose default ends pcm-extract, sent in the middle of a file, takes the temporary
// file with it, and the earlier output stays; the even-numbered ones come once the output's writes
// and flushes have gone to threads of their own (past its first MiB).
TEST(PcmExtract, EndedBySignalLeavesNoTemporaryFile)
{
    TempDir dir;
    writeFile(dir / "long.snd", {});
    fs::resize_file(dir / "long.snd", 256 << 20); // zeros: flags and literals, seconds to decode
    std::string log = dir.path() + "/../out-" + std::to_string(::getpid());
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                       SIGPROF, SIGXCPU, SIGABRT, SIGRTMIN + 3}) {
        SCOPED_TRACE(strsignal(signal));
        writeFile(dir / "long.WAV", {7, 7, 7});
        pid_t child = startPcmExtract({dir / "long.snd"}, log, noCoreFiles);
        for (int wait = 0; wait < 10000 && !holdsTemporaryFile(dir); ++wait)
            ::usleep(1000);
        ASSERT_TRUE(holdsTemporaryFile(dir));
        if (signal % 2 == 0) {
            for (int wait = 0; wait < 10000 && temporaryBytes(dir) < (4 << 20); ++wait)
                ::usleep(1000);
            ASSERT_GE(temporaryBytes(dir), 4u << 20);
        }
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"long.WAV", "long.snd"}));
        EXPECT_EQ(readFile(dir / "long.WAV"), (Bytes{7, 7, 7}));
    }
    fs::remove(log);
}

// A CPU-time limit, as cron and batch systems set, ends it with SIGXCPU: the clean-up still
// runs. So it does under a limit whose soft and hard values are one ("ulimit -t"), at which the
// kernel would send SIGKILL.
TEST(PcmExtract, ACpuTimeLimitLeavesNoTemporaryFile)
{
    TempDir dir;
    writeFile(dir / "long.snd", {});
    fs::resize_file(dir / "long.snd", 1 << 30);
    std::string log = dir.path() + "/../out-" + std::to_string(::getpid());
    const rlimit limits[] = {{1, RLIM_INFINITY}, {1, 1}, {2, 2}};
    for (const rlimit& limit : limits) {
        SCOPED_TRACE(std::to_string(limit.rlim_cur) + " s, at most " +
                     std::to_string(limit.rlim_max));
        pid_t child = startPcmExtract({dir / "long.snd"}, log, [&limit] {
            noCoreFiles();
            ::setrlimit(RLIMIT_CPU, &limit);
        });
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU) << status;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"long.snd"}));
    }
    fs::remove(log);
}

// A new output gets the mode that the umask gives a new file; until it is done, only its owner
// may read it.
TEST(PcmExtract, ANewOutputIsPrivateUntilDone)
{
    TempDir dir;
    // Zeros: each group a flag byte and eight literals, 16 MiB of silence to write.
    constexpr std::size_t kGroups = std::size_t{1} << 21;
    writeFile(dir / "long.snd", {});
    fs::resize_file(dir / "long.snd", 9 * kGroups);
    std::string log = dir.path() + "/../log-" + std::to_string(::getpid());
    pid_t child = startPcmExtract({dir / "long.snd"}, log, [] { ::umask(027); });
    std::string temporary;
    for (int wait = 0; wait < 10000 && temporary.empty(); ++wait) {
        temporary = temporaryFileIn(dir);
        if (temporary.empty())
            ::usleep(1000);
    }
    // Held still while the temporary file is looked at, however loaded the machine is.
    ::kill(child, SIGSTOP);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "pcm-extract ended before its file was seen, " << status;
    struct stat st {};
    bool seen = !temporary.empty() && ::stat(temporary.c_str(), &st) == 0;
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_TRUE(seen);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((dir / "long.WAV").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(readFile(dir / "long.WAV"), waveFile(Bytes(8 * kGroups, 0x80)));
    fs::remove(log);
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
    EXPECT_NE(said.find("pcm-extract: Cannot write " + dir / "big.WAV: File too large\n"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("2 files: 1 converted, 0 skipped, 1 failed\n"), std::string::npos) << said;
    EXPECT_EQ(readFile(dir / "small.WAV"), waveFile({0x7F}));
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"big.snd", "log.txt", "small.WAV", "small.snd"}));
}

// Started with a descriptor that is a pipe nobody reads: fd is 1 or 2; what the other one of
// them gets is written to log, and standard input is the file input where one is named. The
// status waitpid gives.
int runIntoAClosedPipe(const std::vector<std::string>& arguments, int fd, const std::string& log,
                       const std::string& input = "", bool pipeSignalIgnored = false)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    ::close(ends[0]);
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(ends[1], fd);
        ::dup2(out, fd == 1 ? 2 : 1);
        if (!input.empty())
            ::dup2(::open(input.c_str(), O_RDONLY), 0);
        if (pipeSignalIgnored)
            std::signal(SIGPIPE, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(PCM_EXTRACT_PATH)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        ::execv(PCM_EXTRACT_PATH, argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// A closed pipe for the messages ends nothing: they are lost, every output is written and the
// exit status is 1.
TEST(PcmExtract, AClosedPipeForTheMessagesFailsTheRunNotTheOutputs)
{
    TempDir dir;
    writeFile(dir / "a.snd", literalStream(Bytes(3000, 0x21)));
    writeFile(dir / "b.snd", literalStream(Bytes(3000, 0x22)));
    std::string log = dir.path() + "/../log-" + std::to_string(::getpid());
    int status = runIntoAClosedPipe({dir / "a.snd", dir / "b.snd"}, 2, log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(readFile(dir / "a.WAV"), waveFile(unsignedSamples(Bytes(3000, 0x21))));
    EXPECT_EQ(readFile(dir / "b.WAV"), waveFile(unsignedSamples(Bytes(3000, 0x22))));
    fs::remove(log);
}

// A closed pipe for the WAV file ends the run as it ends a filter: by SIGPIPE, without a word
// of it, whatever was shown before. Where SIGPIPE was ignored when it started, the write fails
// instead, and says so.
TEST(PcmExtract, AClosedPipeForTheWaveFileEndsItAsAFilter)
{
    TempDir dir;
    writeFile(dir / "a.snd", literalStream(Bytes(3000, 0x21)));
    std::string log = dir.path() + "/../log-" + std::to_string(::getpid());
    struct Case {
        std::vector<std::string> arguments;
        bool fromStandardInput;
        bool pipeSignalIgnored;
        std::string said; // what the log begins with
    } cases[] = {
        {{"-q", "-c", dir / "a.snd"}, false, false, ""},
        {{"-c", dir / "a.snd"}, false, false, "FileName : a.snd\nOutFile  : standard output\n"},
        {{"-q", "-"}, true, false, ""},
        {{"-q", "-c", dir / "a.snd"},
         false,
         true,
         "pcm-extract: Cannot write standard output: Broken pipe\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[1] + (c.pipeSignalIgnored ? ", SIGPIPE ignored" : ""));
        int status = runIntoAClosedPipe(
            c.arguments, 1, log, c.fromStandardInput ? dir / "a.snd" : "", c.pipeSignalIgnored);
        std::string said = text(readFile(log));
        EXPECT_TRUE(said.starts_with(c.said)) << said;
        if (c.pipeSignalIgnored) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            EXPECT_EQ(said, c.said);
        } else {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << status;
            EXPECT_EQ(said.find("pcm-extract:"), std::string::npos) << said;
            EXPECT_EQ(said.find("Done."), std::string::npos) << said;
        }
    }
    fs::remove(log);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.snd"}));

    // As a shell runs it: the pipe closes while the WAV file goes out.
    writeFile(dir / "m.snd", literalStream(Bytes(1 << 20, 0x33)));
    ToolRun run = RunShell("cd " + Quoted(dir.path()) + " && { " + PcmExtract() +
                           " -c m.snd 2>said; echo $? >status; } | head -c 100 >/dev/null; " +
                           "cat status said");
    EXPECT_TRUE(run.out.starts_with("141\nFileName : m.snd\nOutFile  : standard output\n"))
        << run.out;
    EXPECT_EQ(run.out.find("pcm-extract:"), std::string::npos) << run.out;
}

} // namespace
