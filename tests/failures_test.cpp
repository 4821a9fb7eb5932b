// The files of a drop that failed, findable from the main window: the status line's hint holds
// its whole text, and a click on a status line that tells of failures lists them all, each with
// its path and why.
#include "batch/Messages.h"
#include "forms/Failures.h"
#include "forms/WindowTexts.h"
#include "support/Fixtures.h"

#include "batch/OutputName.h"

#include <cerrno>
#include <optional>
#include <utility>

namespace {

std::string caption(const TControl* control) { return control->Caption.get().str(); }

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

class FailuresTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        Form1->Show();
    }

    TFailuresForm* failuresForm() const
    {
        return dynamic_cast<TFailuresForm*>(Form1->FindComponent("FailuresForm"));
    }

    // Clicks the status line; returns the list that opened, or nothing when none did.
    std::optional<std::string> clickStatus()
    {
        std::optional<std::string> listed;
        backend->SetPumpHook([&] {
            TFailuresForm* form = failuresForm();
            if (form == nullptr || !form->Modal() || listed)
                return;
            listed = form->M_Files->Text.get().str();
            place = {form->Left, form->Top};
            backend->PostClose(*form);
        });
        backend->PostClick(*Form1->L_Status);
        Application->ProcessMessagesNow();
        backend->SetPumpHook(nullptr);
        return listed;
    }

    std::string hint() const { return Form1->L_Status->Hint.get().str(); }

    std::pair<int, int> place;
};

TEST_F(FailuresTest, EveryFailureOfTheDropAndOfTheDropsNestedInItIsListed)
{
    Bytes longRaw(4000, 0x22);
    writeFile(dir / "long.snd", literalStream(longRaw));
    writeFile(dir / "empty.snd", {});
    writeFile(dir / "fine.snd", literalStream(kRaw));
    bool nested = false;
    backend->SetPumpHook([&] {
        if (!nested && status() == batch::ProgressText(5)) {
            nested = true;
            backend->PostDropItems(*Form1, {{"http://x/y.snd", TDropRefusal::NotOnThisComputer},
                                            {AnsiString(dir / "gone.snd")},
                                            {AnsiString(dir / "fine.snd")}});
        }
    });
    drop({dir / "long.snd", dir / "missing.snd", dir / "empty.snd"});
    backend->SetPumpHook(nullptr);
    ASSERT_TRUE(nested);
    EXPECT_EQ(readFile(dir / "long.WAV"), waveFile(unsignedSamples(longRaw)));
    EXPECT_EQ(readFile(dir / "fine.WAV"), waveFile(unsignedSamples(kRaw)));

    const std::string summary = "Done. 4 of 6 files failed.";
    EXPECT_EQ(status(), summary);
    EXPECT_EQ(hint(), summary + "\n" + texts::kClickForFailedFiles);
    EXPECT_EQ(Form1->L_Status->Cursor, crHandPoint);

    Form1->intfMoved(140, 90);
    std::optional<std::string> listed = clickStatus();
    ASSERT_TRUE(listed.has_value()) << "the click opened no list";
    // In the order the files ended: the nested drop's before the files after the interrupted one.
    EXPECT_EQ(*listed, "http://x/y.snd\n"
                       "    Cannot open http://x/y.snd: not a file on this computer\n" +
                           dir / "gone.snd" +
                           "\n"
                           "    Cannot open gone.snd: No such file or directory\n" +
                           dir / "missing.snd" +
                           "\n"
                           "    Cannot open missing.snd: No such file or directory\n" +
                           dir / "empty.snd" +
                           "\n"
                           "    Cannot convert empty.snd: the file is empty");
    EXPECT_EQ(place, std::make_pair(140, 90)) << "the list opens on the main window's corner";
    EXPECT_EQ(caption(failuresForm()), texts::kFailedFiles);
    EXPECT_TRUE(failuresForm()->M_Files->GetReadOnly());
    EXPECT_FALSE(failuresForm()->Visible);
    EXPECT_TRUE(Form1->Enabled);
}

// What the status line shows decides: a failure it tells of opens the list (a reason cut off by
// the window is whole there and in the hint); a status that tells of none opens nothing.
TEST_F(FailuresTest, OnlyAStatusLineThatTellsOfFailuresOpensTheList)
{
    std::string longName = std::string(180, 'n') + ".snd";
    writeFile(dir / "fine.snd", literalStream(kRaw));
    const std::string reason = "Cannot open " + longName + ": No such file or directory";

    EXPECT_EQ(hint(), "Start.");
    EXPECT_FALSE(clickStatus().has_value());

    drop({dir / longName});
    EXPECT_EQ(status(), reason);
    EXPECT_EQ(hint(), reason + "\n" + texts::kClickForFailedFiles);
    EXPECT_EQ(clickStatus(), dir / longName + "\n    " + reason);

    // The next drop's: a file that converts, with nothing failed.
    drop({dir / "fine.snd"});
    EXPECT_EQ(status(), batch::kDoneText);
    EXPECT_EQ(hint(), batch::kDoneText);
    EXPECT_EQ(Form1->L_Status->Cursor, crDefault);
    EXPECT_EQ(Form1->LastDrop.Failed(), 0u);
    EXPECT_FALSE(clickStatus().has_value());

    // A failure followed by a file that converts, in one drop: the closing line tells of it.
    drop({dir / "gone.snd", dir / "fine.snd"});
    EXPECT_EQ(status(),
              "Done. 1 of 2 files failed: Cannot open gone.snd: No such file or directory");
    EXPECT_EQ(clickStatus(),
              dir / "gone.snd" + "\n    Cannot open gone.snd: No such file or directory");
}

// A refused item is told with why, and named escaped, in the labels and in the list.
TEST_F(FailuresTest, ARefusedItemIsToldWithWhyAndShownEscaped)
{
    struct Case {
        TDropRefusal refusal;
        const char* item;
        std::string shown;
        std::string message;
    };
    const Case cases[] = {
        {TDropRefusal::NotOnThisComputer, "http://x/\x1B]0;y\x07", "http://x/\\x1B]0;y\\x07",
         "Cannot open http://x/\\x1B]0;y\\x07: not a file on this computer"},
        {TDropRefusal::NotAFileAddress, "file:a.snd", "file:a.snd",
         "Cannot open file:a.snd: not the address of a file"},
        {TDropRefusal::NameNotInCodePage, "/tmp/??.snd", "/tmp/??.snd",
         "Cannot open /tmp/??.snd: its name has characters that this system's code page lacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        backend->PostDropItems(*Form1, {{c.item, c.refusal}});
        Application->ProcessMessagesNow();
        EXPECT_EQ(status(), c.message);
        EXPECT_EQ(caption(Form1->L_FileName), c.shown);
        EXPECT_EQ(caption(Form1->L_OutFile), "none.");
        EXPECT_EQ(clickStatus(), c.shown + "\n    " + c.message);
    }
}

// A path is listed as a message shows it: a control character in it cannot break the list's lines,
// and a backslash cannot pass for an escape.
TEST(FailureList, ShowsControlCharactersEscaped)
{
    batch::FileResult failure;
    failure.path = "/tmp/a\nb\\c.snd";
    failure.message = {batch::Reason::OpenFailed, batch::NamesOf(failure.path, ""), ENOENT};
    EXPECT_EQ(TFailuresForm::ListOf({failure}).str(),
              "/tmp/a\\x0Ab\\\\c.snd\n    Cannot open a\\x0Ab\\\\c.snd: No such file or directory");
    EXPECT_EQ(TFailuresForm::ListOf({}).str(), "");
}

} // namespace
