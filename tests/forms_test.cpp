// The two windows while the program runs: how a drop and other messages are routed, the modal
// About window and its links, closing during a batch, and exceptions in handlers.
#include "batch/Messages.h"
#include "support/Fixtures.h"
#include "support/Program.h"

#include <pcm/Project.h>

#include <algorithm>

namespace {

constexpr Cardinal kMouseMove = 0x0200;

std::string caption(TControl* control) { return control->Caption.get().str(); }
bool converting() { return caption(Form1->L_Status).starts_with(batch::kProgressPrefix); }
bool aboutIsOpen() { return Form2->Modal(); }

// Raw samples of a file long enough to span many pumps.
const Bytes kLongRaw(3000, 0x35);

class FormsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        backend->TextShown = [this](TControl& control) {
            if (control.Name == "L_Status")
                statusLog.push_back(caption(&control));
        };
    }
    void TearDown() override
    {
        backend->TextShown = nullptr;
        ProgramTest::TearDown();
    }
    std::string longFile(const std::string& name)
    {
        writeFile(dir / name, literalStream(kLongRaw));
        return dir / name;
    }
    static Bytes longWave() { return waveFile(unsignedSamples(kLongRaw)); }

    std::vector<std::string> statusLog;
};

TEST_F(FormsTest, ADropReachesTheBatchOnceAndOtherMessagesTheDefaultHandling)
{
    std::string input = longFile("one.snd");
    script.then([&] {
        backend->PostMessage(*Form1, TMessage{kMouseMove});
        backend->PostDrop(*Form1, {input});
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(readFile(dir / "one.WAV"), longWave());
    EXPECT_EQ(std::count(statusLog.begin(), statusLog.end(), batch::kDoneText), 1);
    EXPECT_EQ(backend->DefaultHandled, std::vector<Cardinal>{kMouseMove});
}

// The About button lies on top of the labels, whatever they show: a click on its centre after a
// status line of 200 characters, which runs on under it, opens About.
TEST_F(FormsTest, AClickOnTheAboutButtonsCentreOpensAboutAfterA200CharacterStatus)
{
    bool opened = false;
    bool underTheLabel = false;
    script
        .then([&] {
            Form1->L_Status->Caption = AnsiString(std::string(200, 's'));
            TRect button = Form1->B_About->BoundsRect();
            TRect label = Form1->L_Status->BoundsRect();
            int x = button.Left + button.Width / 2;
            int y = button.Top + button.Height / 2;
            underTheLabel =
                x < label.Left + label.Width && y >= label.Top && y < label.Top + label.Height;
            backend->PostClickAt(*Form1, x, y);
        })
        .when(aboutIsOpen,
              [&] {
                  opened = true;
                  backend->PostClose(*Form2);
              })
        .then([&] { backend->PostClose(*Form1); });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(underTheLabel) << "the status line does not reach the button's centre";
    EXPECT_TRUE(opened);
}

TEST_F(FormsTest, AboutOpenedDuringAConversionHoldsItUntilClosed)
{
    std::string input = longFile("held.snd");
    std::size_t shownWhenOpened = 0;
    std::size_t shownWhenClosing = 0;
    auto keepOpen = [&] { backend->PostMessage(*Form2, TMessage{WM_NULL}); };
    script.then([&] { backend->PostDrop(*Form1, {input}); })
        .when(converting, [&] { backend->PostClick(*Form1->B_About); })
        .when(aboutIsOpen,
              [&] {
                  shownWhenOpened = statusLog.size();
                  keepOpen();
              })
        .when(aboutIsOpen, keepOpen)
        .when(aboutIsOpen, keepOpen)
        .when(aboutIsOpen, [&] {
            shownWhenClosing = statusLog.size();
            backend->PostClose(*Form2);
        });
    EXPECT_EQ(runProgram(), 0);
    ASSERT_TRUE(script.Finished());
    EXPECT_EQ(shownWhenOpened, 1u);
    EXPECT_EQ(shownWhenClosing, 1u);
    EXPECT_EQ(statusLog, (std::vector<std::string>{
                             "Extracting... 00%", "Extracting... 10%", "Extracting... 20%",
                             "Extracting... 30%", "Extracting... 40%", "Extracting... 50%",
                             "Extracting... 60%", "Extracting... 70%", "Extracting... 80%",
                             "Extracting... 90%", "Done."}));
    EXPECT_EQ(readFile(dir / "held.WAV"), longWave());
}

TEST_F(FormsTest, ClosingDuringABatchLetsEveryFileOfItFinish)
{
    std::vector<std::string> inputs = {longFile("a.snd"), longFile("b.snd"), longFile("c.snd")};
    bool terminatedAtOnce = false;
    bool visibleAfterClose = false;
    script.then([&] { backend->PostDrop(*Form1, inputs); })
        .when(converting,
              [&] {
                  backend->PostClose(*Form1);
                  backend->PostCall([&] { terminatedAtOnce = Application->Terminated(); });
              })
        .when([] { return caption(Form1->L_FileName) == "c.snd" && converting(); },
              [&] { visibleAfterClose = Form1->Visible; });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(terminatedAtOnce);
    EXPECT_TRUE(visibleAfterClose);
    for (const char* name : {"a.WAV", "b.WAV", "c.WAV"})
        EXPECT_EQ(readFile(dir / name), longWave()) << name;
    EXPECT_EQ(std::count(statusLog.begin(), statusLog.end(), batch::kDoneText), 3);
}

class HandlerExceptionTest : public FormsTest, public ::testing::WithParamInterface<bool> {};

// The About button's handler raises; the click comes before a drop or during its conversion.
TEST_P(HandlerExceptionTest, OneErrorBoxAndTheLoopGoesOn)
{
    bool duringConversion = GetParam();
    std::string input = longFile("next.snd");
    script.then([&] {
        Form1->B_About->OnClick = [](TObject*) { throw Exception("The handler failed"); };
        if (!duringConversion)
            backend->PostClick(*Form1->B_About);
        backend->PostDrop(*Form1, {input});
    });
    if (duringConversion)
        script.when(converting, [&] { backend->PostClick(*Form1->B_About); });
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(backend->ErrorBoxes.size(), 1u);
    EXPECT_EQ(backend->ErrorBoxes[0].caption, kTitle);
    EXPECT_EQ(backend->ErrorBoxes[0].text, "The handler failed.");
    EXPECT_EQ(readFile(dir / "next.WAV"), longWave());
    EXPECT_EQ(statusLog.back(), batch::kDoneText);
}

INSTANTIATE_TEST_SUITE_P(Moments, HandlerExceptionTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return info.param ? "DuringAConversion" : "BetweenDrops";
                         });

TEST_F(FormsTest, AddressLabelsHandTheirTextToTheDesktopAndNothingElseDoes)
{
    bool stillOpen = false;
    script.then([&] { backend->PostClick(*Form1->B_About); }).when(aboutIsOpen, [&] {
        for (TControl* control :
             std::initializer_list<TControl*>{Form2->Label3, Form2->Label4, Form2->Label1,
                                              Form2->Label2, Form2->Label5, Form2->Image1})
            backend->PostClick(*control);
        backend->PostCall([] { Form2->Label4->Caption = ""; });
        backend->PostClick(*Form2->Label4);
        backend->PostCall([&] { stillOpen = aboutIsOpen(); });
        backend->PostClose(*Form2);
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(backend->OpenedDocuments,
              (std::vector<AnsiString>{PCM_HOMEPAGE_URL, PCM_MAINTAINER_MAIL, ""}));
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(backend->ErrorBoxes.empty()); // that nothing opened them is not reported
}

} // namespace
