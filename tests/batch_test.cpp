// A drop converted file by file: the outputs, the labels, nested drops, and every way a file
// can fail without losing or corrupting anything.
#include "support/Fixtures.h"
#include "support/Tool.h"

#include <crt/fault_seam.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using crt::testing::FileCall;

namespace {

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

Bytes expectedWave() { return waveFile(unsignedSamples(kRaw)); }

std::string caption(TLabel* label) { return label->Caption.get().str(); }

TEST_F(AppTest, TwoFilesInTwoFoldersLeaveTheLastNames)
{
    fs::create_directory(dir / "a");
    fs::create_directory(dir / "b");
    writeFile(dir / "a/one.snd", literalStream(kRaw));
    writeFile(dir / "b/two.dat", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
    drop({dir / "a/one.snd", dir / "b/two.dat"});
    EXPECT_EQ(readFile(dir / "a/one.WAV"), expectedWave());
    EXPECT_EQ(readFile(dir / "b/two.WAV"), waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(caption(Form1->L_FileName), "two.dat");
    EXPECT_EQ(caption(Form1->L_OutFile), "two.WAV");
    EXPECT_EQ(status(), "Done.");
    EXPECT_EQ(Form1->LastDrop.Failed(), 0u);
}

TEST_F(AppTest, LabelsBeforeAnyDropAndAfterAnEmptyOne)
{
    EXPECT_EQ(caption(Form1->L_FileName), "none.");
    EXPECT_EQ(caption(Form1->L_OutFile), "none.");
    EXPECT_EQ(status(), "Start.");
    drop({});
    EXPECT_EQ(caption(Form1->L_FileName), "none.");
    EXPECT_EQ(status(), "Start.");
    EXPECT_TRUE(statusLog.empty());
}

TEST_F(AppTest, ALongerEarlierOutputIsReplacedWhole)
{
    writeFile(dir / "s.snd", literalStream(kRaw));
    writeFile(dir / "s.WAV", Bytes(5000, 0x33));
    drop({dir / "s.snd"});
    EXPECT_EQ(readFile(dir / "s.WAV"), expectedWave());
}

TEST_F(AppTest, FinishedFileHasNewFilePermissions)
{
    writeFile(dir / "s.snd", literalStream(kRaw));
    writeFile(dir / "s.WAV", {1});
    fs::permissions(dir / "s.WAV", fs::perms::owner_all | fs::perms::group_all);
    mode_t mask = ::umask(022);
    drop({dir / "s.snd"});
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "s.WAV").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(AppTest, PathsLongerThan259BytesAreConverted)
{
    std::string folder = dir.path();
    for (int i = 0; i < 6; ++i) {
        folder += "/" + std::string(60, static_cast<char>('a' + i));
        fs::create_directory(folder);
    }
    writeFile(folder + "/long.snd", literalStream(kRaw));
    drop({folder + "/long.snd"});
    EXPECT_EQ(readFile(folder + "/long.WAV"), expectedWave());
}

// A stream whose last token the file cuts is converted, and the status line says what may be
// missing; control characters of a name are shown escaped.
TEST_F(AppTest, WarnsOfACutStreamAndShowsNamesSafely)
{
    std::string name = "cut\033[2J.snd";
    writeFile(dir / name, {0x80, 0x05});
    drop({dir / name});
    EXPECT_EQ(readFile(dir / "cut\033[2J.WAV"), waveFile({0x80}));
    EXPECT_EQ(caption(Form1->L_FileName), "cut\\x1B[2J.snd");
    EXPECT_EQ(status(),
              "Done. cut\\x1B[2J.snd: the stream ends inside a token; the file may be cut short");
}

// Items of a drop that are no files here (a web address, a file of another computer) are told in
// the status line under their own names and count as files of the drop that failed; the files
// beside them are converted.
TEST_F(AppTest, ItemsThatAreNoFilesAreToldAndCountAsFailed)
{
    const std::string web = "Cannot open http://x/y.snd: not a file on this computer";
    const std::string remote = "Cannot open file://elsewhere/a.snd: not a file on this computer";
    writeFile(dir / "one.snd", literalStream(kRaw));
    auto file = [&] { return TDroppedItem{AnsiString(dir / "one.snd")}; };
    auto refused = [](const std::string& why) {
        const std::size_t start = std::string_view("Cannot open ").size();
        return TDroppedItem{AnsiString(why.substr(start, why.find(": ") - start)),
                            TDropRefusal::NotOnThisComputer};
    };
    struct Case {
        std::vector<TDroppedItem> items;
        std::string status;
        std::string fileName;
        std::size_t failed;
    };
    const Case cases[] = {
        {{refused(web)}, web, "http://x/y.snd", 1},
        {{file(), refused(remote)}, "Done. 1 of 2 files failed: " + remote, "one.snd", 1},
        {{refused(web), refused(remote)},
         "Done. 2 of 2 files failed.",
         "file://elsewhere/a.snd",
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        fs::remove(dir / "one.WAV");
        backend->PostDropItems(*Form1, c.items);
        Application->ProcessMessagesNow();
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(caption(Form1->L_FileName), c.fileName);
        EXPECT_EQ(caption(Form1->L_OutFile), c.fileName == "one.snd" ? "one.WAV" : "none.");
        EXPECT_EQ(fs::exists(dir / "one.WAV"), c.fileName == "one.snd");
        EXPECT_EQ(Form1->LastDrop.files, c.items.size());
        EXPECT_EQ(Form1->LastDrop.Failed(), c.failed);
    }
}

// Only a form that takes files gets a drop: the About window never does, the main window only
// while it takes them.
TEST_F(AppTest, OnlyAFormThatTakesFilesGetsADrop)
{
    writeFile(dir / "one.snd", literalStream(kRaw));
    backend->PostDrop(*Form2, {dir / "one.snd"});
    Form1->AcceptFiles = false;
    drop({dir / "one.snd"});
    EXPECT_FALSE(fs::exists(dir / "one.WAV"));
    EXPECT_EQ(status(), "Start.");
    Form1->AcceptFiles = true;
    drop({dir / "one.snd"});
    EXPECT_EQ(readFile(dir / "one.WAV"), expectedWave());
}

// A drop handled in the middle of a conversion runs to its end first: one file of it converted,
// one refused because the interrupted conversion writes its output. Then the interrupted file's
// names and progress come back, and its drop's closing line names the refusal.
TEST_F(AppTest, NestedDropShowsItsFilesThenTheInterruptedOneAgain)
{
    Bytes longRaw(4000, 0x22);
    writeFile(dir / "busy.snd", literalStream(longRaw));
    writeFile(dir / "inner.snd", literalStream(kRaw));
    writeFile(dir / "busy.dat", literalStream(kRaw)); // would write busy.WAV too
    std::vector<std::string> shown;
    backend->TextShown = [&](TControl& control) {
        shown.push_back(control.Name.str() + ": " + control.Caption.get().str());
    };
    bool posted = false;
    backend->SetPumpHook([&] {
        if (!posted && status() == "Extracting... 50%") {
            posted = true;
            shown.clear();
            backend->PostDrop(*Form1, {dir / "inner.snd", dir / "busy.dat"});
        }
    });
    drop({dir / "busy.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(posted);
    EXPECT_EQ(readFile(dir / "inner.WAV"), expectedWave());
    EXPECT_EQ(readFile(dir / "busy.WAV"), waveFile(unsignedSamples(longRaw)));
    const std::string refusal = "Cannot convert busy.dat: the conversion in progress is using it";
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "L_FileName: inner.snd",
                         "L_OutFile: inner.WAV",
                         "L_Status: Extracting... 00%",
                         "L_Status: Extracting... 60%",
                         "L_Status: Done.",
                         "L_FileName: busy.dat",
                         "L_OutFile: busy.WAV",
                         "L_Status: " + refusal,
                         "L_FileName: busy.snd", // busy.WAV is shown already
                         "L_Status: Extracting... 50%",
                         "L_Status: Extracting... 60%",
                         "L_Status: Extracting... 70%",
                         "L_Status: Extracting... 80%",
                         "L_Status: Extracting... 90%",
                         "L_Status: Done.",
                         "L_Status: Done. 1 of 3 files failed: " + refusal,
                     }));
    EXPECT_EQ(Form1->LastDrop.Failed(), 1u);
}

// A nested drop may not touch what the interrupted conversion holds: its input, its output or
// its temporary file, however it is named.
TEST_F(AppTest, NestedDropOfAFileInUseIsSkipped)
{
    Bytes longRaw(4000, 0x22);
    writeFile(dir / "busy.snd", literalStream(longRaw));
    writeFile(dir / "busy.dat", literalStream(kRaw)); // would write busy.WAV too
    bool posted = false;
    backend->SetPumpHook([&] {
        if (!posted && status() == "Extracting... 30%") {
            posted = true;
            backend->PostDrop(*Form1, {dir / "busy.snd", dir / "busy.dat"});
        }
    });
    drop({dir / "busy.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(posted);
    EXPECT_EQ(readFile(dir / "busy.WAV"), waveFile(unsignedSamples(longRaw)));
    EXPECT_EQ(Form1->LastDrop.Failed(), 2u);
    EXPECT_EQ(status(), "Done. 2 of 3 files failed.");
}

// How a case runs: in this process, or in a child process with a file-size limit (a full disk
// at that size) or as an unprivileged user (so that permissions hold when the tests run as root).
struct Setting {
    bool unprivileged = false;
    long long fileSizeLimit = -1; // bytes, -1 for none
};

// Runs check, in a child process when the setting asks for one; returns what it found wrong,
// empty when nothing.
std::string runWith(const Setting& setting, const std::function<std::string()>& check)
{
    if (!setting.unprivileged && setting.fileSizeLimit < 0)
        return check();
    if (setting.unprivileged)
        ShareToolWithOtherUsers();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string found;
        if (setting.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            auto limit = static_cast<rlim_t>(setting.fileSizeLimit);
            rlimit rl = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (setting.unprivileged && ::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            found = "cannot become an unprivileged user";
        else
            found = check();
        for (std::size_t done = 0; done < found.size();) {
            ssize_t put = ::write(pipeFds[1], found.data() + done, found.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string found;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        found.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        found += "the child process did not end normally";
    return found;
}

// Collects what a check finds wrong.
class Findings {
public:
    void expect(bool ok, const std::string& what)
    {
        if (!ok)
            text_ += what + "\n";
    }
    std::string text() const { return text_; }

private:
    std::string text_;
};

// What a file held before a drop; the bytes are kept for readable files of up to 1 MiB.
struct FileState {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    Bytes bytes;
    friend bool operator==(const FileState&, const FileState&) = default;
};

std::map<std::string, FileState> regularFiles(const TempDir& dir)
{
    std::map<std::string, FileState> files;
    for (const std::string& name : dir.listAll()) {
        std::string path = dir / name;
        if (!fs::is_regular_file(path))
            continue;
        FileState state{fs::file_size(path), fs::last_write_time(path), {}};
        if (state.size <= (1u << 20) && ::access(path.c_str(), R_OK) == 0)
            state.bytes = readFile(path);
        files[name] = state;
    }
    return files;
}

// Fails the 44-byte write at the start of a file: the header, written last.
int headerWriteFails(FileCall call, int fd, std::size_t size)
{
    return call == FileCall::Write && size == 44 && ::lseek(fd, 0, SEEK_CUR) == 0 ? ENOSPC : 0;
}

int outputCloseFails(FileCall call, int fd, std::size_t)
{
    return call == FileCall::Close && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY ? EIO : 0;
}

// The nth call of a kind fails.
crt::testing::FaultHook nthFails(FileCall kind, int nth, int code)
{
    return [kind, nth, code, seen = 0](FileCall call, int, std::size_t) mutable {
        return call == kind && ++seen == nth ? code : 0;
    };
}

// Each fault: the status line, every file in the folder afterwards (no temporary file among
// them), and how the fault is made. A row whose message is "Done." converts.
struct Fault {
    const char* name;
    std::function<std::string(const TempDir&)> arrange; // returns the path to drop
    const char* message;
    std::vector<std::string> filesAfter;
    Setting setting;
    crt::testing::FaultHook inject; // a fault in the file calls; pcm-extract cannot be given one
};

Bytes bigStream() { return literalStream(Bytes(200000, 0x44)); }

// s.snd to convert, and an earlier s.WAV that a failed conversion must leave as it is.
std::string withEarlierOutput(const TempDir& d)
{
    writeFile(d / "s.snd", literalStream(kRaw));
    writeFile(d / "s.WAV", {7, 7, 7});
    return d / "s.snd";
}

std::vector<Fault> faults()
{
    return {
        {"missing input",
         [](const TempDir& d) { return d / "gone.snd"; },
         "Cannot open gone.snd: No such file or directory",
         {}},
        {"a folder as input",
         [](const TempDir& d) {
             fs::create_directory(d / "folder.snd");
             return d / "folder.snd";
         },
         "Cannot open folder.snd: Is a directory",
         {"folder.snd"}},
        {"a named pipe as input",
         [](const TempDir& d) {
             ::mkfifo((d / "pipe.snd").c_str(), 0644); // no writer: opening it would wait
             return d / "pipe.snd";
         },
         "Cannot convert pipe.snd: not a regular file",
         {"pipe.snd"}},
        {"a link to a device as input",
         [](const TempDir& d) {
             fs::create_symlink("/dev/zero", d / "zero.snd");
             return d / "zero.snd";
         },
         "Cannot convert zero.snd: not a regular file",
         {"zero.snd"}},
        {"empty input",
         [](const TempDir& d) {
             writeFile(d / "empty.snd", {});
             return d / "empty.snd";
         },
         "Cannot convert empty.snd: the file is empty",
         {"empty.snd"}},
        {"larger than 4 GB",
         [](const TempDir& d) {
             writeFile(d / "huge.snd", {});
             fs::resize_file(d / "huge.snd", 0x100000001ull); // sparse: takes no space
             return d / "huge.snd";
         },
         "Cannot convert huge.snd: larger than 4 GB",
         {"huge.snd"}},
        {"a WAV file as input",
         [](const TempDir& d) {
             writeFile(d / "song.wav", waveFile({1, 2, 3}));
             return d / "song.wav";
         },
         "song.wav is a WAV file already",
         {"song.wav"}},
        {"a file of the proc file system",
         [](const TempDir&) { return std::string("/proc/version"); },
         "Cannot convert version: not a file with a known length",
         {}},
        {"output is the input",
         [](const TempDir& d) {
             writeFile(d / "self.WAV", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
             return d / "self.WAV";
         },
         "Cannot convert self.WAV: its output would replace it",
         {"self.WAV"}},
        {"output name is a hard link of the input",
         [](const TempDir& d) {
             writeFile(d / "h.snd", literalStream(kRaw));
             fs::create_hard_link(d / "h.snd", d / "h.WAV");
             return d / "h.snd";
         },
         "Cannot convert h.snd: its output would replace it",
         {"h.WAV", "h.snd"}},
        {"output name taken by a folder",
         [](const TempDir& d) {
             writeFile(d / "x.snd", literalStream(kRaw));
             fs::create_directory(d / "x.WAV");
             return d / "x.snd";
         },
         "Cannot write x.WAV: a folder has that name",
         {"x.WAV", "x.snd"}},
        {"read-only earlier output",
         [](const TempDir& d) {
             writeFile(d / "r.snd", literalStream(kRaw));
             writeFile(d / "r.WAV", {9, 9, 9});
             fs::permissions(d / "r.WAV", fs::perms::owner_read | fs::perms::group_read);
             return d / "r.snd";
         },
         "Cannot write r.WAV: the file is read-only",
         {"r.WAV", "r.snd"}},
        {"symbolic link to a file",
         [](const TempDir& d) {
             writeFile(d / "target.dat", literalStream(kRaw));
             fs::create_symlink(d / "target.dat", d / "link.snd");
             return d / "link.snd";
         },
         "Done.",
         {"link.WAV", "link.snd", "target.dat"}},
        {"dangling symbolic link",
         [](const TempDir& d) {
             fs::create_symlink(d / "nowhere.dat", d / "dangling.snd");
             return d / "dangling.snd";
         },
         "Cannot open dangling.snd: No such file or directory",
         {"dangling.snd"}},
        {"symbolic link to the input's own output",
         [](const TempDir& d) {
             writeFile(d / "t.WAV", {0x00, 0x41});
             fs::create_symlink(d / "t.WAV", d / "t.snd");
             return d / "t.snd";
         },
         "Cannot convert t.snd: its output would replace it",
         {"t.WAV", "t.snd"}},
        {"unreadable input",
         [](const TempDir& d) {
             writeFile(d / "secret.snd", literalStream(kRaw));
             fs::permissions(d / "secret.snd", fs::perms::none);
             fs::permissions(d.path(), fs::perms::all);
             return d / "secret.snd";
         },
         "Cannot open secret.snd: Permission denied",
         {"secret.snd"},
         {.unprivileged = true}},
        {"read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d / "ro");
             writeFile(d / "ro/in.snd", literalStream(kRaw));
             writeFile(d / "ro/in.WAV", {1, 2, 3});
             fs::permissions(d.path(), fs::perms::all);
             fs::permissions(d / "ro/in.WAV", fs::perms::all);
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
             return d / "ro/in.snd";
         },
         "Cannot write in.WAV: Permission denied",
         {"ro", "ro/in.WAV", "ro/in.snd"},
         {.unprivileged = true}},
        {"disk full at the first byte",
         [](const TempDir& d) {
             writeFile(d / "big.snd", bigStream());
             writeFile(d / "big.WAV", {7, 7, 7});
             return d / "big.snd";
         },
         "Cannot write big.WAV: File too large",
         {"big.WAV", "big.snd"},
         {.fileSizeLimit = 0}},
        {"disk full in the middle",
         [](const TempDir& d) {
             writeFile(d / "big.snd", bigStream());
             writeFile(d / "big.WAV", {7, 7, 7});
             return d / "big.snd";
         },
         "Cannot write big.WAV: File too large",
         {"big.WAV", "big.snd"},
         {.fileSizeLimit = 100000}},
        {"disk full at the header",
         withEarlierOutput,
         "Cannot write s.WAV: No space left on device",
         {"s.WAV", "s.snd"},
         {},
         headerWriteFails},
        {"the seek to the header fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Seek, 1, EIO)},
        {"closing the output fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         outputCloseFails},
        {"the rename over the earlier output fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Rename, 1, EIO)},
        {"the temporary file cannot be created",
         withEarlierOutput,
         "Cannot write s.WAV: No space left on device",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, ENOSPC)},
        {"a read error in the middle",
         [](const TempDir& d) {
             writeFile(d / "big.snd", bigStream());
             writeFile(d / "big.WAV", {7, 7, 7});
             return d / "big.snd";
         },
         "Cannot read big.snd: Input/output error",
         {"big.WAV", "big.snd"},
         {},
         nthFails(FileCall::Read, 2, EIO)},
    };
}

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class FaultTest : public AppTest, public ::testing::WithParamInterface<Fault> {};

// The window and pcm-extract both report the fault, change no input, leave no temporary file
// and keep any earlier output.
TEST_P(FaultTest, IsReportedAndTouchesNothing)
{
    const Fault& fault = GetParam();
    std::string path = fault.arrange(dir);
    std::map<std::string, FileState> before = regularFiles(dir);
    bool converts = std::string(fault.message) == "Done.";
    auto filesAreAsExpected = [&] {
        EXPECT_EQ(dir.listAll(), fault.filesAfter);
        std::map<std::string, FileState> after = regularFiles(dir);
        for (const auto& [name, state] : before)
            EXPECT_TRUE(after.count(name) != 0 && after[name] == state) << name << " changed";
    };

    EXPECT_EQ(runWith(fault.setting,
                      [&] {
                          std::optional<crt::testing::ScopedFaultHook> hook;
                          if (fault.inject)
                              hook.emplace(fault.inject);
                          drop({path});
                          Findings found;
                          found.expect(status() == fault.message, "the window shows " + status());
                          const auto& failures = Form1->LastDrop.failures;
                          found.expect(failures.size() == (converts ? 0 : 1),
                                       "the window counts " + std::to_string(failures.size()) +
                                           " failed files");
                          found.expect(failures.empty() || (failures[0].path == path &&
                                                            failures[0].message.str() == status()),
                                       "the failure is kept with another path or reason");
                          return found.text();
                      }),
              "");
    filesAreAsExpected();

    if (fault.inject)
        return;
    EXPECT_EQ(runWith(fault.setting,
                      [&] {
                          // From the file's folder, so that the paths it names are the
                          // window's names.
                          fs::path file(path);
                          ToolRun run = RunShell("cd " + Quoted(file.parent_path()) + " && " +
                                                 PcmExtract() + " " + Quoted(file.filename()));
                          std::string said = converts
                                                 ? fault.message
                                                 : "pcm-extract: " + std::string(fault.message);
                          Findings found;
                          found.expect(run.status == (converts ? 0 : 1),
                                       "pcm-extract exits with " + std::to_string(run.status));
                          found.expect(run.err.find(said + "\n") != std::string::npos,
                                       "pcm-extract says " + run.err);
                          found.expect(run.out.empty(), "pcm-extract writes " + run.out);
                          return found.text();
                      }),
              "");
    filesAreAsExpected();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faults()), NameFromCase());

TEST_F(AppTest, AFailureIsNotHiddenByLaterFiles)
{
    writeFile(dir / "a.snd", literalStream(kRaw));
    writeFile(dir / "c.snd", literalStream(kRaw));
    drop({dir / "a.snd", dir / "b.snd", dir / "c.snd"});
    EXPECT_EQ(status(), "Done. 1 of 3 files failed: Cannot open b.snd: No such file or directory");
    EXPECT_TRUE(exists(dir / "a.WAV"));
    EXPECT_TRUE(exists(dir / "c.WAV"));
}

// What changes on the disk while the first file of a drop of two is being converted. The
// first file has an earlier output, {7, 7, 7}.
struct Change {
    const char* name;
    std::function<void(const TempDir&)> act;
    std::string message; // the status line after the drop
    std::vector<std::string> filesAfter;
    enum class First { Converted, KeptEarlier, NotChecked } first;
    bool secondConverted;
};

std::vector<Change> changes()
{
    using First = Change::First;
    const std::string failed = "Done. 1 of 2 files failed: ";
    return {
        {"a later file deleted",
         [](const TempDir& d) { fs::remove(d / "second.snd"); },
         failed + "Cannot open second.snd: No such file or directory",
         {"first.WAV", "first.snd"},
         First::Converted,
         false},
        {"a later file replaced by a folder",
         [](const TempDir& d) {
             fs::remove(d / "second.snd");
             fs::create_directory(d / "second.snd");
         },
         failed + "Cannot open second.snd: Is a directory",
         {"first.WAV", "first.snd", "second.snd"},
         First::Converted,
         false},
        {"a later file emptied",
         [](const TempDir& d) { writeFile(d / "second.snd", {}); },
         failed + "Cannot convert second.snd: the file is empty",
         {"first.WAV", "first.snd", "second.snd"},
         First::Converted,
         false},
        {"the file being converted deleted",
         [](const TempDir& d) { fs::remove(d / "first.snd"); },
         "Done.",
         {"first.WAV", "second.WAV", "second.snd"},
         First::Converted,
         true},
        {"the file being converted cut short",
         [](const TempDir& d) { fs::resize_file(d / "first.snd", 1000); },
         failed + "Cannot read first.snd: the file got shorter while it was read",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::KeptEarlier,
         true},
        {"the output name taken by a folder",
         [](const TempDir& d) {
             fs::remove(d / "first.WAV");
             fs::create_directory(d / "first.WAV");
         },
         failed + "Cannot write first.WAV: Is a directory",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::NotChecked,
         true},
    };
}

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class ChangeTest : public AppTest, public ::testing::WithParamInterface<Change> {};

TEST_P(ChangeTest, DuringTheDropIsReportedAndLosesNothing)
{
    const Change& change = GetParam();
    Bytes firstRaw(200000, 0x44); // beyond one 64 KiB read, so that later reads see the change
    writeFile(dir / "first.snd", literalStream(firstRaw));
    writeFile(dir / "first.WAV", {7, 7, 7});
    writeFile(dir / "second.snd", literalStream(kRaw));
    bool acted = false;
    backend->SetPumpHook([&] {
        if (!acted && status() == "Extracting... 30%") {
            acted = true;
            change.act(dir);
        }
    });
    drop({dir / "first.snd", dir / "second.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(acted);

    EXPECT_EQ(status(), change.message);
    EXPECT_EQ(dir.listAll(), change.filesAfter);
    if (change.first == Change::First::Converted) {
        EXPECT_EQ(readFile(dir / "first.WAV"), waveFile(unsignedSamples(firstRaw)));
    }
    if (change.first == Change::First::KeptEarlier) {
        EXPECT_EQ(readFile(dir / "first.WAV"), (Bytes{7, 7, 7}));
    }
    if (change.secondConverted) {
        EXPECT_EQ(readFile(dir / "second.WAV"), expectedWave());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest, ::testing::ValuesIn(changes()), NameFromCase());

} // namespace
