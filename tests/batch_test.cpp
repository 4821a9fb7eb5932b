// A drop converted file by file: the outputs, the labels, nested drops, and every way a file
// can fail without losing or corrupting anything.
#include "support/Fixtures.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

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
    EXPECT_EQ(readFile(dir / "b/two.WAV"),
              waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(caption(Form1->L_FileName), "two.dat");
    EXPECT_EQ(caption(Form1->L_OutFile), "two.WAV");
    EXPECT_EQ(status(), "Done.");
    EXPECT_EQ(Form1->FailedFiles, 0);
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

// A second drop handled in the middle of a conversion runs to its end first; both outputs
// come out whole.
TEST_F(AppTest, NestedDropFinishesBeforeTheInterruptedFile)
{
    Bytes longRaw(4000, 0x11);
    writeFile(dir / "outer.snd", literalStream(longRaw));
    writeFile(dir / "inner.snd", literalStream(kRaw));
    bool posted = false;
    std::size_t outerSamplesSeen = 0;
    backend->SetPumpHook([&] {
        if (!posted && status() == "Extracting... 50%") {
            posted = true;
            outerSamplesSeen = statusLog.size();
            backend->PostDrop(*Form1, {dir / "inner.snd"});
        }
    });
    drop({dir / "outer.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(posted);
    EXPECT_EQ(readFile(dir / "inner.WAV"), expectedWave());
    EXPECT_EQ(readFile(dir / "outer.WAV"), waveFile(unsignedSamples(longRaw)));
    // The nested batch runs whole, then the interrupted one shows its next tenths.
    std::vector<std::string> after(statusLog.begin() + static_cast<long>(outerSamplesSeen),
                                   statusLog.end());
    EXPECT_EQ(after, (std::vector<std::string>{"Extracting... 00%", "Extracting... 60%", "Done.",
                                               "Extracting... 60%", "Extracting... 70%",
                                               "Extracting... 80%", "Extracting... 90%", "Done."}));
    EXPECT_EQ(caption(Form1->L_FileName), "inner.snd");
}

// A nested drop of a file the interrupted conversion holds is refused, and neither file is
// harmed.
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
    EXPECT_EQ(Form1->FailedFiles, 2);
    EXPECT_NE(std::find(statusLog.begin(), statusLog.end(),
                        "Done. 2 of 2 files failed."),
              statusLog.end());
}

// Each fault: the message shown, and that nothing but the expected output appeared.
struct Fault {
    const char* name;
    std::function<std::string(const TempDir&)> arrange; // returns the path to drop
    const char* message;
    std::vector<std::string> filesAfter;
};

std::vector<Fault> faults()
{
    return {
        {"missing input", [](const TempDir& d) { return d / "gone.snd"; },
         "Cannot open gone.snd: No such file or directory", {}},
        {"a folder as input",
         [](const TempDir& d) {
             fs::create_directory(d / "folder.snd");
             return d / "folder.snd";
         },
         "Cannot open folder.snd: Is a directory", {"folder.snd"}},
        {"empty input",
         [](const TempDir& d) {
             writeFile(d / "empty.snd", {});
             return d / "empty.snd";
         },
         "Skipped empty.snd: the file is empty", {"empty.snd"}},
        {"output is the input",
         [](const TempDir& d) {
             writeFile(d / "self.WAV", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
             return d / "self.WAV";
         },
         "Skipped self.WAV: its output would replace it", {"self.WAV"}},
        {"output name taken by a folder",
         [](const TempDir& d) {
             writeFile(d / "x.snd", literalStream(kRaw));
             fs::create_directory(d / "x.WAV");
             return d / "x.snd";
         },
         "Cannot write x.WAV: a folder has that name", {"x.WAV", "x.snd"}},
        {"read-only earlier output",
         [](const TempDir& d) {
             writeFile(d / "r.snd", literalStream(kRaw));
             writeFile(d / "r.WAV", {9, 9, 9});
             fs::permissions(d / "r.WAV", fs::perms::owner_read | fs::perms::group_read);
             return d / "r.snd";
         },
         "Cannot write r.WAV: the file is read-only", {"r.WAV", "r.snd"}},
        {"symbolic link to the input's own output",
         [](const TempDir& d) {
             writeFile(d / "t.WAV", {0x00, 0x41});
             fs::create_symlink(d / "t.WAV", d / "t.snd");
             return d / "t.snd";
         },
         "Skipped t.snd: its output would replace it", {"t.WAV", "t.snd"}},
    };
}

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class FaultTest : public AppTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultTest, IsReportedAndTouchesNothing)
{
    const Fault& fault = GetParam();
    std::string path = fault.arrange(dir);
    std::map<std::string, Bytes> before;
    for (const std::string& name : dir.list())
        if (fs::is_regular_file(dir / name))
            before[name] = readFile(dir / name);

    drop({path});
    EXPECT_EQ(status(), fault.message);
    EXPECT_EQ(Form1->FailedFiles, 1);
    EXPECT_EQ(dir.list(), fault.filesAfter);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(readFile(dir / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faults()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

TEST_F(AppTest, AFailureIsNotHiddenByLaterFiles)
{
    writeFile(dir / "a.snd", literalStream(kRaw));
    writeFile(dir / "c.snd", literalStream(kRaw));
    drop({dir / "a.snd", dir / "b.snd", dir / "c.snd"});
    EXPECT_EQ(status(),
              "Done. 1 of 3 files failed: Cannot open b.snd: No such file or directory");
    EXPECT_TRUE(exists(dir / "a.WAV"));
    EXPECT_TRUE(exists(dir / "c.WAV"));
}

// Runs body in a child process (as an unprivileged user when the tests run as root, so that
// permissions hold) and expects it to exit with 0.
void inChild(const std::function<bool()>& body, bool dropPrivileges)
{
    std::fflush(nullptr);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (dropPrivileges && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(AppTest, UnreadableInputAndReadOnlyFolder)
{
    writeFile(dir / "secret.snd", literalStream(kRaw));
    fs::permissions(dir / "secret.snd", fs::perms::none);
    fs::create_directory(dir / "ro");
    writeFile(dir / "ro/in.snd", literalStream(kRaw));
    writeFile(dir / "ro/in.WAV", {1, 2, 3});
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir / "ro/in.WAV", fs::perms::all);
    inChild(
        [&] {
            drop({dir / "secret.snd"});
            bool unreadable = status() == "Cannot open secret.snd: Permission denied";
            drop({dir / "ro/in.snd"});
            bool readOnlyFolder = status() == "Cannot write in.WAV: Permission denied";
            return unreadable && readOnlyFolder && readFile(dir / "ro/in.WAV") == Bytes{1, 2, 3};
        },
        true);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"ro", "secret.snd"}));
    EXPECT_EQ((std::vector<std::string>{"in.WAV", "in.snd"}),
              [&] {
                  std::vector<std::string> names;
                  for (const auto& e : fs::directory_iterator(dir / "ro"))
                      names.push_back(e.path().filename().string());
                  std::sort(names.begin(), names.end());
                  return names;
              }());
}

// A full disk, made with a file-size limit: the error shows instead of "Done.", the temporary
// file goes, and the earlier output stays as it was.
TEST_F(AppTest, FullDiskKeepsTheEarlierOutput)
{
    Bytes raw(200000, 0x44);
    writeFile(dir / "big.snd", literalStream(raw));
    writeFile(dir / "big.WAV", {7, 7, 7});
    for (rlim_t limit : {rlim_t{0}, rlim_t{100000}}) {
        SCOPED_TRACE(limit);
        inChild(
            [&] {
                ::signal(SIGXFSZ, SIG_IGN);
                struct rlimit rl {limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &rl);
                drop({dir / "big.snd"});
                return status() == "Cannot write big.WAV: File too large" &&
                       Form1->FailedFiles == 1;
            },
            false);
        EXPECT_EQ(readFile(dir / "big.WAV"), (Bytes{7, 7, 7}));
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"big.WAV", "big.snd"}));
    }
}

} // namespace
