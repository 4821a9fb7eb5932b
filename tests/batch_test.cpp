// A drop on the window: the labels it shows, the items that are no files, nested drops and a
// signal in one. The batch's own rules are tested on the library (converter_test.cpp).
#include "support/Fixtures.h"

#include "batch/Signals.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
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
// its temporary file, however it is named. The very file it converts is refused as one it
// converts already, and counts as skipped; another input of its output fails.
TEST_F(AppTest, NestedDropOfAFileInUseIsRefused)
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
    EXPECT_EQ(Form1->LastDrop.files, 3u);
    EXPECT_EQ(Form1->LastDrop.skipped, 1u);
    EXPECT_EQ(Form1->LastDrop.Failed(), 1u);
    EXPECT_TRUE(std::find(statusLog.begin(), statusLog.end(),
                          "Skipped busy.snd: the conversion in progress is converting it") !=
                statusLog.end());
    EXPECT_EQ(status(), "Done. 1 of 3 files failed: Cannot convert busy.dat: the conversion in "
                        "progress is using it");
}

bool isTemporary(const std::string& name)
{
    return fs::path(name).filename().string().rfind(".pcm-extractor-", 0) == 0;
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
        batch::HandleSignals();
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

} // namespace
