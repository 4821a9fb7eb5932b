// Start-up through WinMain: the order of title and windows, which window is shown and where,
// and what a failure while the windows are built leaves behind.
#include "support/Program.h"
#include "support/Title.h"

#include <vcl/FormReader.h>

namespace {

std::string caption(TControl* control) { return control->Caption.get().str(); }

TEST_F(ProgramTest, TitleComesFirstAndOnlyTheMainWindowIsShown)
{
    bool looked = false;
    script.then([&] {
        looked = true;
        EXPECT_EQ(Application->Title, kTitle);
        ASSERT_NE(Form1, nullptr);
        ASSERT_NE(Form2, nullptr);
        EXPECT_EQ(Application->MainForm(), Form1);
        EXPECT_EQ(caption(Form1), kTitle);
        EXPECT_EQ(caption(Form2->Label1), kTitle);
        EXPECT_TRUE(Form1->Visible);
        EXPECT_FALSE(Form2->Visible);
        EXPECT_TRUE(Form1->AcceptFiles.get());
        EXPECT_EQ(backend->Shown, std::vector<AnsiString>{"Form1"});
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(looked);
    EXPECT_TRUE(backend->ErrorBoxes.empty());
}

TEST_F(ProgramTest, TheApplicationTakesItsIconFromMainIcon)
{
    std::optional<ResourceData> icon = FindResourceData("MAINICON");
    ASSERT_TRUE(icon);
    script.then(
        [&] { EXPECT_EQ(Application->Icon.Data, Bytes(icon->data, icon->data + icon->size)); });
    EXPECT_EQ(runProgram(), 0);
}

TEST_F(ProgramTest, ClosingTheMainWindowEndsTheProgram)
{
    bool endedByClose = false;
    script.then([&] {
        backend->PostClose(*Form1);
        backend->PostCall([&] { endedByClose = Application->Terminated(); });
    });
    EXPECT_EQ(runProgram(), 0);
    EXPECT_TRUE(endedByClose);
}

struct CentringCase {
    TSize screen;
    TFrameMargins frame;
    int left;
    int top;
};

void PrintTo(const CentringCase& c, std::ostream* out)
{
    *out << "screen " << c.screen.cx << " x " << c.screen.cy << ", left " << c.left << ", top "
         << c.top;
}

class CentringTest : public ProgramTest, public ::testing::WithParamInterface<CentringCase> {};

// The window is 444 x 65 inside its frame.
TEST_P(CentringTest, MainWindowIsCentredOnItsFirstShowing)
{
    const CentringCase& c = GetParam();
    backend->Screen = c.screen;
    backend->Frame = c.frame;
    script.then([&] {
        EXPECT_EQ(Form1->Left, c.left);
        EXPECT_EQ(Form1->Top, c.top);
    });
    EXPECT_EQ(runProgram(), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenSizes, CentringTest,
                         ::testing::Values(CentringCase{{1024, 768}, {}, 290, 351},
                                           CentringCase{{1024, 768}, {4, 23, 4, 4}, 286, 338},
                                           // halves rounded down
                                           CentringCase{{1025, 769}, {3, 22, 3, 3}, 287, 339},
                                           CentringCase{{400, 60}, {4, 23, 4, 4}, 0, 0}),
                         [](const auto& info) {
                             const CentringCase& c = info.param;
                             return "Screen" + std::to_string(c.screen.cx) + "x" +
                                    std::to_string(c.screen.cy) + "Frame" +
                                    std::to_string(c.frame.left + c.frame.right) + "x" +
                                    std::to_string(c.frame.top + c.frame.bottom);
                         });

struct BrokenStartCase {
    const char* name;
    const char* resource;
    std::string text;
    std::string error;
    bool mainWindowBuilt;
};

void PrintTo(const BrokenStartCase& c, std::ostream* out) { *out << c.error; }

class BrokenStartTest : public ProgramTest,
                        public ::testing::WithParamInterface<BrokenStartCase> {};

TEST_P(BrokenStartTest, OneErrorBoxNoWindowAndExitCodeZero)
{
    const BrokenStartCase& c = GetParam();
    ResourceOverride broken(c.resource, c.text);
    EXPECT_EQ(runProgram(), 0);
    ASSERT_EQ(backend->ErrorBoxes.size(), 1u);
    EXPECT_EQ(backend->ErrorBoxes[0].caption, kTitle);
    EXPECT_EQ(backend->ErrorBoxes[0].text, c.error);
    EXPECT_EQ(Form1 != nullptr, c.mainWindowBuilt);
    EXPECT_EQ(Form2, nullptr);
    EXPECT_TRUE(backend->Shown.empty());
    EXPECT_EQ(backend->PumpCount, 0); // the message loop never started
}

INSTANTIATE_TEST_SUITE_P(
    Resources, BrokenStartTest,
    ::testing::Values(BrokenStartCase{"MainWindow", "TFORM1",
                                      "object Form1: TForm1\n  Colour = clBtnFace\nend\n",
                                      "TFORM1 line 2: unknown property Colour of TForm1.", false},
                      BrokenStartCase{"AboutWindow", "TFORM2",
                                      "object Form2: TForm2\n  object Label1: TEdit\n  end\nend\n",
                                      "TFORM2 line 2: unknown class TEdit.", true},
                      BrokenStartCase{"AboutWindowWithoutAControl", "TFORM2",
                                      "object Form2: TForm2\n  object Label1: TLabel\n  end\nend\n",
                                      "TFORM2: no control Label2.", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A form class of the tests' own, to watch CreateForm from inside a constructor.
class TProbeForm;
TProbeForm* ProbeForm = nullptr;
bool probeFails = false;
TProbeForm* probeSawItself = nullptr;

class TProbeForm : public TForm {
public:
    explicit TProbeForm(TComponent* Owner) : TForm(Owner, TFormClass<TProbeForm>{"TProbeForm", {}})
    {
        probeSawItself = ProbeForm == this ? this : nullptr;
        if (probeFails)
            throw Exception("Probe failed");
    }
};

class CreateFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallBackend(std::make_unique<NoGuiBackend>());
        probeFails = false;
        probeSawItself = nullptr;
    }
    void TearDown() override
    {
        Application->DestroyForms();
        ProbeForm = nullptr;
    }
    ResourceOverride description{"TPROBEFORM", "object ProbeForm: TProbeForm\nend\n"};
};

TEST_F(CreateFormTest, ReferenceIsSetBeforeTheConstructorAndTheFirstFormIsMain)
{
    Application->CreateForm(ProbeForm);
    ASSERT_NE(ProbeForm, nullptr);
    EXPECT_EQ(probeSawItself, ProbeForm);
    EXPECT_EQ(ProbeForm->GetOwner(), Application);
    EXPECT_EQ(Application->MainForm(), ProbeForm);
    EXPECT_TRUE(ProbeForm->HandleAllocated());
    EXPECT_FALSE(ProbeForm->Visible);

    TProbeForm* first = ProbeForm;
    Application->CreateForm(ProbeForm);
    EXPECT_EQ(Application->MainForm(), first);
    EXPECT_FALSE(ProbeForm->HandleAllocated());
    EXPECT_EQ(Application->ComponentCount(), 2);
}

TEST_F(CreateFormTest, AConstructorThatRaisesLeavesTheReferenceNull)
{
    probeFails = true;
    EXPECT_THROW(Application->CreateForm(ProbeForm), Exception);
    EXPECT_EQ(ProbeForm, nullptr);
    EXPECT_NE(probeSawItself, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(CreateFormTest, AMissingDescriptionIsNamed)
{
    class TNowhereForm : public TForm {
    public:
        explicit TNowhereForm(TComponent* Owner)
            : TForm(Owner, TFormClass<TNowhereForm>{"TNowhereForm", {}})
        {}
    };
    TNowhereForm* form = nullptr;
    try {
        Application->CreateForm(form);
        FAIL() << "no exception";
    } catch (const EResNotFound& error) {
        EXPECT_EQ(error.Message, "Resource TNOWHEREFORM not found");
    }
    EXPECT_EQ(form, nullptr);
}

} // namespace
