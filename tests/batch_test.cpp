// A drop converted file by file: the outputs, the labels, nested drops, and every way a file
// can fail without losing or corrupting anything.
#include "support/Fixtures.h"
#include "support/Tool.h"

#include "extract/Converter.h"
#include "extract/Signals.h"

#include <crt/fault_seam.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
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

bool isFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

bool isTemporary(const std::string& name)
{
    return fs::path(name).filename().string().rfind(".pcm-extract-", 0) == 0;
}

// Outputs of one drop are told apart by what the file system holds, not by their names: a
// second name that reaches the first file's output (as a name in other letters does where
// letter case is ignored) does not let a later file replace it.
TEST_F(AppTest, AnOutputOfTheDropIsNotReplacedThroughAnotherName)
{
    writeFile(dir / "a.snd", literalStream(kRaw));
    writeFile(dir / "b.snd", literalStream({1, 2, 3}));
    backend->TextShown = [&](TControl& control) {
        if (&control == Form1->L_FileName && control.Caption.get() == "b.snd")
            fs::create_hard_link(dir / "a.WAV", dir / "b.WAV");
    };
    drop({dir / "a.snd", dir / "b.snd"});
    EXPECT_EQ(status(),
              "Done. 1 of 2 files failed: Cannot convert b.snd: b.WAV was already written from "
              "a.snd");
    EXPECT_EQ(readFile(dir / "a.WAV"), expectedWave());
}

// Nor does the file a drop interrupted replace what that drop wrote, under whatever name.
TEST_F(AppTest, TheInterruptedFileDoesNotReplaceWhatTheNestedDropWrote)
{
    Bytes longRaw(4000, 0x22);
    writeFile(dir / "busy.snd", literalStream(longRaw));
    writeFile(dir / "other.snd", literalStream(kRaw));
    bool posted = false, linked = false;
    backend->SetPumpHook([&] {
        if (!posted && status() == "Extracting... 30%") {
            posted = true;
            backend->PostDrop(*Form1, {dir / "other.snd"});
        } else if (posted && !linked && exists(dir / "other.WAV")) {
            linked = true;
            fs::create_hard_link(dir / "other.WAV", dir / "busy.WAV");
        }
    });
    drop({dir / "busy.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(linked);
    EXPECT_EQ(status(), "Done. 1 of 2 files failed: Cannot convert busy.snd: busy.WAV was "
                        "already written from other.snd");
    EXPECT_EQ(readFile(dir / "other.WAV"), expectedWave());
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"busy.WAV", "busy.snd", "other.WAV", "other.snd"}));
}

// A signal that ends the program while a nested drop converts takes both temporary files with
// it, and the earlier outputs stay.
TEST_F(AppTest, ASignalDuringANestedDropTakesBothTemporaryFiles)
{
    writeFile(dir / "busy.snd", literalStream(Bytes(200000, 0x22)));
    writeFile(dir / "inner.snd", literalStream(Bytes(200000, 0x33)));
    writeFile(dir / "busy.WAV", {7, 7, 7});
    writeFile(dir / "inner.WAV", {8, 8});
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        extract::HandleSignals();
        bool posted = false;
        backend->SetPumpHook([&] {
            if (!posted && status() == "Extracting... 30%") {
                posted = true;
                backend->PostDrop(*Form1, {dir / "inner.snd"});
            } else if (posted && Form1->L_FileName->Caption.get() == "inner.snd" &&
                       status() == "Extracting... 30%") {
                auto names = dir.list();
                if (std::count_if(names.begin(), names.end(), isTemporary) != 2)
                    ::_exit(4);
                ::kill(::getpid(), SIGTERM);
            }
        });
        drop({dir / "busy.snd"});
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"busy.WAV", "busy.snd", "inner.WAV", "inner.snd"}));
    EXPECT_EQ(readFile(dir / "busy.WAV"), (Bytes{7, 7, 7}));
    EXPECT_EQ(readFile(dir / "inner.WAV"), (Bytes{8, 8}));
}

// Memory that runs out fails the file that needed it; the drop goes on with the next.
TEST_F(AppTest, OutOfMemoryFailsOneFileAndTheDropGoesOn)
{
    writeFile(dir / "a.snd", literalStream(kRaw));
    writeFile(dir / "x.snd", literalStream(Bytes(200000, 0x44)));
    writeFile(dir / "b.snd", literalStream(kRaw));
    // Opened in turn: a.snd, its temporary file, x.snd, its temporary file.
    crt::testing::ScopedFaultHook hook([opens = 0](FileCall call, int, std::size_t) mutable {
        if (call == FileCall::Open)
            ++opens;
        if (call == FileCall::Write && opens == 4) {
            ++opens;
            throw std::bad_alloc();
        }
        return 0;
    });
    drop({dir / "a.snd", dir / "x.snd", dir / "b.snd"});
    EXPECT_EQ(status(), "Done. 1 of 3 files failed: Cannot convert x.snd: out of memory");
    EXPECT_EQ(readFile(dir / "a.WAV"), expectedWave());
    EXPECT_EQ(readFile(dir / "b.WAV"), expectedWave());
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.WAV", "a.snd", "b.WAV", "b.snd", "x.snd"}));
}

// Beside a folder whose path is near the longest the system takes, the temporary name is no
// longer than the target's: a target that fits is written.
TEST_F(AppTest, AFolderNearThePathLimitTakesItsOutput)
{
    const std::size_t longest = PATH_MAX - 1; // the terminating zero counts
    std::string folder = dir.path();
    while (folder.size() + 1 + 6 < longest) {
        std::size_t room = longest - 6 - folder.size() - 1;
        folder += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
        fs::create_directory(folder);
    }
    ASSERT_EQ((folder + "/x.snd").size(), longest);
    writeFile(folder + "/x.snd", literalStream(kRaw));
    writeFile(folder + "/x.WAV", {7});
    drop({folder + "/x.snd"});
    EXPECT_EQ(status(), "Done.");
    EXPECT_EQ(readFile(folder + "/x.WAV"), expectedWave());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"x.WAV", "x.snd"}));
}

// The new file's data reaches the disk before its name does, and the folder's entries once the
// names are in place: once for the drop, before its last file is told done. A folder that
// cannot be flushed fails that file, whose output may not outlast a power cut.
TEST_F(AppTest, FlushesTheDataBeforeTheRenameAndTheFolderOnce)
{
    for (const char* name : {"a.snd", "b.snd", "c.snd"})
        writeFile(dir / name, literalStream(kRaw));
    writeFile(dir / "a.WAV", {7, 7, 7});
    std::vector<std::string> calls;
    bool folderFails = false;
    crt::testing::ScopedFaultHook hook([&](FileCall call, int fd, std::size_t) {
        auto done = std::count(statusLog.begin(), statusLog.end(), "Done.");
        if (call == FileCall::Sync && isFolder(fd)) {
            calls.push_back("flush folder after " + std::to_string(done) + " done");
            return folderFails ? EIO : 0;
        }
        if (call == FileCall::Sync)
            calls.push_back("flush data");
        if (call == FileCall::Close && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY)
            calls.push_back("close");
        if (call == FileCall::Rename)
            calls.push_back("rename");
        return 0;
    });
    drop({dir / "a.snd", dir / "b.snd", dir / "c.snd"});
    EXPECT_EQ(status(), "Done.");
    std::vector<std::string> oneFile = {"flush data", "close", "rename"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), oneFile.begin(), oneFile.end());
    expected.push_back("flush folder after 2 done");
    EXPECT_EQ(calls, expected);

    folderFails = true;
    statusLog.clear();
    drop({dir / "a.snd", dir / "b.snd"});
    EXPECT_EQ(status(), "Done. 1 of 2 files failed: Cannot write b.WAV: Input/output error");
    EXPECT_EQ(readFile(dir / "b.WAV"), expectedWave());
}

// How a case runs: in this process, or in a child process with a file-size limit (a full disk
// at that size), as an unprivileged user (so that permissions hold when the tests run as root)
// or with the test's folder on a read-only mount of its own.
struct Setting {
    bool unprivileged = false;
    long long fileSizeLimit = -1; // bytes, -1 for none
    bool readOnlyMount = false;
    uid_t uid = 65534;                   // the unprivileged user
    std::vector<gid_t> groups = {65534}; // its group, then any others it is a member of
};

// What runWith returns when the case cannot be set up here (no right to mount, say).
const std::string kNotHere = "not here: ";

// The folder mounted on itself read-only, in a mount namespace of this process's own.
std::string mountReadOnly(const std::string& folder)
{
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return kNotHere + "cannot mount " + folder + " read-only: " + std::strerror(errno);
    return "";
}

// Runs check, in a child process when the setting asks for one; returns what it found wrong,
// empty when nothing.
std::string runWith(const Setting& setting, const std::string& folder,
                    const std::function<std::string()>& check)
{
    if (!setting.unprivileged && setting.fileSizeLimit < 0 && !setting.readOnlyMount)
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
        if (setting.readOnlyMount)
            found = mountReadOnly(folder);
        if (found.empty() && setting.unprivileged && ::geteuid() == 0 &&
            (::setgroups(setting.groups.size() - 1, setting.groups.data() + 1) != 0 ||
             ::setgid(setting.groups[0]) != 0 || ::setuid(setting.uid) != 0))
            found = "cannot become an unprivileged user";
        if (found.empty())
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

// The nth call of a kind fails, or the nth to the last.
crt::testing::FaultHook nthFails(FileCall kind, int nth, int code, int last = 0)
{
    return [kind, nth, code, last = std::max(nth, last), seen = 0](FileCall call, int,
                                                                   std::size_t) mutable {
        return call == kind && ++seen >= nth && seen <= last ? code : 0;
    };
}

// The flush of a file's data to the disk fails, not that of a folder.
int dataFlushFails(FileCall call, int fd, std::size_t)
{
    return call == FileCall::Sync && !isFolder(fd) ? EIO : 0;
}

// Memory runs out in the middle of the decode, at the second block written.
crt::testing::FaultHook memoryRunsOut()
{
    return [seen = 0](FileCall call, int, std::size_t) mutable {
        if (call == FileCall::Write && ++seen == 2)
            throw std::bad_alloc();
        return 0;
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
        {"flushing the data to the disk fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         dataFlushFails},
        // The input is the first file opened; the temporary name is tried after it.
        {"the temporary name is taken three times",
         [](const TempDir& d) {
             writeFile(d / "n.snd", literalStream(kRaw));
             return d / "n.snd";
         },
         "Done.",
         {"n.WAV", "n.snd"},
         {},
         nthFails(FileCall::Open, 2, EEXIST, 4)},
        {"every temporary name is taken",
         withEarlierOutput,
         "Cannot write s.WAV: File exists",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, EEXIST, 1000)},
        {"no memory for the temporary file",
         withEarlierOutput,
         "Cannot convert s.snd: out of memory",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, ENOMEM)},
        {"memory runs out in the middle",
         [](const TempDir& d) {
             writeFile(d / "big.snd", bigStream());
             writeFile(d / "big.WAV", {7, 7, 7});
             return d / "big.snd";
         },
         "Cannot convert big.snd: out of memory",
         {"big.WAV", "big.snd"},
         {},
         memoryRunsOut()},
        {"a read-only file system",
         [](const TempDir& d) {
             writeFile(d / "r.snd", literalStream(kRaw));
             writeFile(d / "r.WAV", {9, 9, 9});
             return d / "r.snd";
         },
         "Cannot write r.WAV: Read-only file system",
         {"r.WAV", "r.snd"},
         {.readOnlyMount = true}},
        {"a read-only file system without an earlier output",
         [](const TempDir& d) {
             writeFile(d / "n.snd", literalStream(kRaw));
             return d / "n.snd";
         },
         "Cannot write n.WAV: Read-only file system",
         {"n.snd"},
         {.readOnlyMount = true}},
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

    std::string inWindow = runWith(fault.setting, dir.path(), [&] {
        std::optional<crt::testing::ScopedFaultHook> hook;
        if (fault.inject)
            hook.emplace(fault.inject);
        drop({path});
        Findings found;
        found.expect(status() == fault.message, "the window shows " + status());
        const auto& failures = Form1->LastDrop.failures;
        found.expect(failures.size() == (converts ? 0 : 1),
                     "the window counts " + std::to_string(failures.size()) + " failed files");
        found.expect(failures.empty() ||
                         (failures[0].path == path && failures[0].message.str() == status()),
                     "the failure is kept with another path or reason");
        return found.text();
    });
    if (inWindow.starts_with(kNotHere))
        GTEST_SKIP() << inWindow;
    EXPECT_EQ(inWindow, "");
    filesAreAsExpected();

    if (fault.inject)
        return;
    EXPECT_EQ(runWith(fault.setting, dir.path(),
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

// A replaced output keeps its owner, group and mode where this process may set them, and is
// never opened wider: group bits meant for a group the new file cannot have are dropped.
struct Rights {
    const char* name;
    uid_t owner; // of the file replaced
    gid_t group;
    mode_t mode;
    gid_t folderGroup; // the folder is setgid and of this group when not 0
    Setting setting;   // who converts: root when not unprivileged
    uid_t ownerAfter;
    gid_t groupAfter;
    mode_t modeAfter;
};

const Rights kRights[] = {
    {"root keeps a private file's owner", 1001, 1001, 0600, 0, {}, 1001, 1001, 0600},
    {"root keeps 640 in a setgid folder", 1001, 2000, 0640, 2000, {}, 1001, 2000, 0640},
    {"root keeps 664 in a setgid folder", 1001, 2000, 0664, 2000, {}, 1001, 2000, 0664},
    {"a member of the group keeps the group",
     1001,
     2000,
     0664,
     2000,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0664},
    {"a member keeps the group outside a setgid folder",
     1001,
     2000,
     0664,
     0,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0664},
    {"a member keeps 660 for the group",
     1001,
     2000,
     0660,
     2000,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0660},
    {"another group's bits are dropped",
     1001,
     3000,
     0666,
     0,
     {.unprivileged = true, .uid = 1002, .groups = {1002}},
     1002,
     1002,
     0606},
};

void PrintTo(const Rights& rights, std::ostream* out) { *out << rights.name; }

class RightsTest : public AppTest, public ::testing::WithParamInterface<Rights> {};

TEST_P(RightsTest, AreKeptWhenTheOutputIsReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    const Rights& rights = GetParam();
    std::string folder = dir / "shared";
    fs::create_directory(folder);
    fs::permissions(dir.path(), fs::perms::all);
    ASSERT_EQ(::chown(folder.c_str(), 0, rights.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), rights.folderGroup != 0 ? 02777 : 0777), 0);
    writeFile(folder + "/s.snd", literalStream(kRaw));
    ::chmod((folder + "/s.snd").c_str(), 0644);
    writeFile(folder + "/s.WAV", {7, 7, 7});
    ASSERT_EQ(::chown((folder + "/s.WAV").c_str(), rights.owner, rights.group), 0);
    ASSERT_EQ(::chmod((folder + "/s.WAV").c_str(), rights.mode), 0);

    EXPECT_EQ(runWith(rights.setting, dir.path(),
                      [&] {
                          drop({folder + "/s.snd"});
                          return status() == "Done." ? "" : "the window shows " + status();
                      }),
              "");
    EXPECT_EQ(readFile(folder + "/s.WAV"), expectedWave());
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/s.WAV").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, rights.ownerAfter);
    EXPECT_EQ(st.st_gid, rights.groupAfter);
    EXPECT_EQ(st.st_mode & 07777, rights.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Rights, RightsTest, ::testing::ValuesIn(kRights), NameFromCase());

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
        {"the output made read-only",
         [](const TempDir& d) { fs::permissions(d / "first.WAV", fs::perms::owner_read); },
         failed + "Cannot write first.WAV: the file is read-only",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::KeptEarlier,
         true},
        {"another file put at the output name",
         [](const TempDir& d) {
             fs::remove(d / "first.WAV");
             writeFile(d / "first.WAV", {1, 2});
         },
         "Done.",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::Converted,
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

// A batch run on the library directly, with the options the window has none of; act runs once
// when the first file is 30% through.
class ActingEvents : public extract::BatchEvents {
public:
    explicit ActingEvents(std::function<void()> act) : act_(std::move(act)) {}
    void FileStarted(const extract::FileNames&) override {}
    void Group() override {}
    void Tenth(int tenth) override
    {
        if (tenth == 3 && act_) {
            act_();
            act_ = nullptr;
        }
    }
    void FileEnded(const extract::FileResult& result) override { results.push_back(result); }

    std::vector<extract::FileResult> results;

private:
    std::function<void()> act_;
};

std::string linkTarget(const std::string& path)
{
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

// With -n, what has the output's name by the time the file is done is kept, however it got
// there, and whatever the file system's renames can do; a symbolic link is never followed.
struct Keep {
    const char* name;
    std::function<void(const TempDir&)> act; // before the drop when early, else during it
    bool early;
    // A fault, or a file put at the output name just before the rename, given the folder.
    std::function<crt::testing::FaultHook(const TempDir&)> inject;
    extract::Outcome outcome;
    std::string message;
    std::string firstAfter; // what first.WAV holds: "converted", "precious", "-> target"
};

void putPrecious(const TempDir& d) { writeFile(d / "first.WAV", {'p', 'r', 'e', 'c'}); }

// At the first rename (the one that must keep the name) a file may appear at the output name,
// and the file system may have no such rename (EINVAL) and no hard links (EPERM).
std::function<crt::testing::FaultHook(const TempDir&)> atTheRename(bool appears, int renameFault,
                                                                   int linkFault)
{
    return [=](const TempDir& d) -> crt::testing::FaultHook {
        return [=, &d, renames = 0](FileCall call, int, std::size_t) mutable {
            if (call == FileCall::Rename && ++renames == 1) {
                if (appears)
                    putPrecious(d);
                return renameFault;
            }
            return call == FileCall::Link ? linkFault : 0;
        };
    };
}

std::vector<Keep> keeps()
{
    using extract::Outcome;
    const std::string kept = "Skipped first.snd: first.WAV exists already";
    auto dangling = [](const TempDir& d) { fs::create_symlink(d / "nowhere", d / "first.WAV"); };
    auto folder = [](const TempDir& d) { fs::create_directory(d / "first.WAV"); };
    const std::string noFolder = "Cannot write first.WAV: a folder has that name";
    return {
        {"nothing there", nullptr, false, nullptr, Outcome::Converted, "", "converted"},
        {"a file written at the output name", putPrecious, false, nullptr, Outcome::Kept, kept,
         "precious"},
        {"a dangling symbolic link there before", dangling, true, nullptr, Outcome::Kept, kept,
         "-> nowhere"},
        {"a dangling symbolic link put there", dangling, false, nullptr, Outcome::Kept, kept,
         "-> nowhere"},
        {"a folder there before", folder, true, nullptr, Outcome::Failed, noFolder, ""},
        {"a folder made at the output name", folder, false, nullptr, Outcome::Failed, noFolder, ""},
        {"a symbolic link to a folder put there",
         [](const TempDir& d) { fs::create_directory_symlink(".", d / "first.WAV"); }, false,
         nullptr, Outcome::Failed, noFolder, ""},
        {"a file written just before the rename", nullptr, false, atTheRename(true, 0, 0),
         Outcome::Kept, kept, "precious"},
        {"no rename that keeps, nothing there", nullptr, false, atTheRename(false, EINVAL, 0),
         Outcome::Converted, "", "converted"},
        {"no rename that keeps, a file written just before", nullptr, false,
         atTheRename(true, EINVAL, 0), Outcome::Kept, kept, "precious"},
        {"nor hard links, nothing there", nullptr, false, atTheRename(false, EINVAL, EPERM),
         Outcome::Converted, "", "converted"},
        {"nor hard links, a file written just before", nullptr, false,
         atTheRename(true, EINVAL, EPERM), Outcome::Kept, kept, "precious"},
    };
}

void PrintTo(const Keep& keep, std::ostream* out) { *out << keep.name; }

class KeepTest : public ::testing::TestWithParam<Keep> {};

TEST_P(KeepTest, ExistingOutputIsNeverReplaced)
{
    const Keep& keep = GetParam();
    TempDir dir;
    Bytes firstRaw(200000, 0x44);
    writeFile(dir / "first.snd", literalStream(firstRaw));
    writeFile(dir / "second.snd", literalStream(kRaw));
    if (keep.early)
        keep.act(dir);
    ActingEvents events(keep.early || !keep.act ? std::function<void()>() : [&] { keep.act(dir); });
    std::optional<crt::testing::ScopedFaultHook> hook;
    if (keep.inject)
        hook.emplace(keep.inject(dir));
    extract::Converter converter({.keepExisting = true});
    extract::BatchResult result = converter.ConvertFiles(
        {AnsiString(dir / "first.snd"), AnsiString(dir / "second.snd")}, events);
    hook.reset();

    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[0].outcome, keep.outcome);
    EXPECT_EQ(events.results[0].message, keep.message);
    EXPECT_EQ(events.results[1].outcome, extract::Outcome::Converted);
    EXPECT_EQ(result.Failed(), keep.outcome == extract::Outcome::Failed ? 1u : 0u);
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"first.WAV", "first.snd", "second.WAV", "second.snd"}));
    if (keep.firstAfter == "converted") {
        EXPECT_EQ(readFile(dir / "first.WAV"), waveFile(unsignedSamples(firstRaw)));
    } else if (keep.firstAfter == "precious") {
        EXPECT_EQ(readFile(dir / "first.WAV"), (Bytes{'p', 'r', 'e', 'c'}));
    } else if (keep.firstAfter.starts_with("-> ")) {
        EXPECT_EQ(linkTarget(dir / "first.WAV"), dir / keep.firstAfter.substr(3));
    }
    EXPECT_EQ(readFile(dir / "second.WAV"), expectedWave());
}

INSTANTIATE_TEST_SUITE_P(Keeps, KeepTest, ::testing::ValuesIn(keeps()), NameFromCase());

} // namespace
