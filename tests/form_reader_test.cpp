// The form reader: the two windows as their descriptions build them, and the errors that name
// the resource and the line of what cannot be read.
#include "support/Fixtures.h"
#include "support/Program.h"

#include <pcm/Project.h>
#include <vcl/Resources.h>

#include <string_view>

namespace {

const std::string kGothic =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
const std::string kPGothic =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
const std::string kAboutCaption =
    "Velmora Tesk PCM Extractor\xE3\x81\xAB\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6";

Bytes mainIcon()
{
    std::optional<ResourceData> icon = FindResourceData("MAINICON");
    return icon ? Bytes(icon->data, icon->data + icon->size) : Bytes{};
}

// The width of an ASCII text at the forms' 12 px height on the nogui backend.
constexpr int halfWidths(std::string_view text) { return 6 * static_cast<int>(text.size()); }

TCustomForm* mainWindow() { return Form1; }
TCustomForm* aboutWindow() { return Form2; }

struct FormCase {
    TCustomForm* (*form)();
    const char* name;
    int left;
    int top;
    TBorderStyle borderStyle;
    TBorderIcons borderIcons;
    TPosition position;
    int clientWidth;
    int clientHeight;
    std::string caption;
    std::string fontName;
    bool hasIcon;
    std::string controls; // names in the order of the description
};

void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class FormPropertiesTest : public AppTest, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormPropertiesTest, AsDescribed)
{
    const FormCase& c = GetParam();
    TCustomForm& form = *c.form();
    EXPECT_EQ(form.Name, c.name);
    EXPECT_EQ(form.Left, c.left);
    EXPECT_EQ(form.Top, c.top);
    EXPECT_EQ(form.BorderStyle, c.borderStyle);
    EXPECT_EQ(form.BorderIcons, c.borderIcons);
    EXPECT_EQ(form.Position, c.position);
    EXPECT_EQ(form.ClientWidth, c.clientWidth);
    EXPECT_EQ(form.ClientHeight, c.clientHeight);
    EXPECT_EQ(form.Caption.get().str(), c.caption);
    EXPECT_EQ(form.Color, clBtnFace);
    EXPECT_EQ(*form.Font, (TFont{AnsiString(c.fontName), -12, SHIFTJIS_CHARSET, clWindowText, 0}));
    EXPECT_EQ(form.PixelsPerInch, 96);
    EXPECT_EQ(form.TextHeight, 12);
    EXPECT_EQ(form.Icon.Data, c.hasIcon ? mainIcon() : Bytes{});
    EXPECT_FALSE(form.Visible);
    std::string controls;
    for (int i = 0; i < form.ControlCount(); ++i)
        controls += (i > 0 ? " " : "") + form.Controls(i)->Name.str();
    EXPECT_EQ(controls, c.controls);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FormPropertiesTest,
    ::testing::Values(FormCase{mainWindow, "Form1", 200, 120, bsSingle, biSystemMenu | biMinimize,
                               poScreenCenter, 444, 65, kTitle, kGothic, true,
                               "Label1 Label2 L_FileName L_OutFile L_Status B_About"},
                      FormCase{aboutWindow, "Form2", 347, 656, bsDialog,
                               biSystemMenu | biMinimize | biMaximize, poDesigned, 242, 90,
                               kAboutCaption, kPGothic, false,
                               "Image1 Label1 Label2 Label3 Label4 Label5"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ControlCase {
    TCustomForm* (*form)();
    const char* name;
    ControlKind kind;
    TRect bounds; // labels: as wide as their text, 6 pixels a character
    std::string caption;
    bool link;   // blue and underlined, in a font of its own
    bool clicks; // OnClick is bound
};

void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlPropertiesTest : public AppTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlPropertiesTest, AsDescribed)
{
    const ControlCase& c = GetParam();
    TCustomForm& form = *c.form();
    auto* control = dynamic_cast<TControl*>(form.FindComponent(c.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Kind(), c.kind);
    EXPECT_EQ(control->GetParent(), &form);
    EXPECT_EQ(control->BoundsRect(), c.bounds);
    EXPECT_EQ(control->Caption.get().str(), c.caption);
    EXPECT_EQ(bool(control->OnClick), c.clicks);
    EXPECT_TRUE(control->Visible);
    TFont expected = *form.Font;
    if (c.link) {
        expected.Color = clBlue;
        expected.Style = fsUnderline;
    }
    EXPECT_EQ(*control->Font, expected);
    EXPECT_EQ(control->GetParentFont(), !c.link);
    if (auto* image = dynamic_cast<TImage*>(control)) {
        EXPECT_EQ(image->Picture().Data, mainIcon());
    }
    if (auto* label = dynamic_cast<TLabel*>(control)) {
        EXPECT_TRUE(label->GetAutoSize());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ControlPropertiesTest,
    ::testing::Values(
        ControlCase{mainWindow, "Label1", ControlKind::Label, {5, 7, 60, 12}, "FileName :"},
        ControlCase{mainWindow, "Label2", ControlKind::Label, {5, 21, 60, 12}, "OutFile  :"},
        ControlCase{mainWindow, "L_FileName", ControlKind::Label, {71, 6, 30, 12}, "none."},
        ControlCase{mainWindow, "L_OutFile", ControlKind::Label, {71, 21, 30, 12}, "none."},
        // A click on the status line lists the files that failed.
        ControlCase{
            mainWindow, "L_Status", ControlKind::Label, {5, 49, 36, 12}, "Start.", false, true},
        ControlCase{mainWindow,
                    "B_About",
                    ControlKind::SpeedButton,
                    {398, 46, 45, 17},
                    "About",
                    false,
                    true},
        ControlCase{aboutWindow, "Image1", ControlKind::Image, {5, 6, 32, 32}, ""},
        ControlCase{aboutWindow, "Label1", ControlKind::Label, {44, 6, 186, 12}, kTitle},
        ControlCase{aboutWindow,
                    "Label2",
                    ControlKind::Label,
                    {44, 22, halfWidths(PCM_MAINTAINER_NAME), 12},
                    PCM_MAINTAINER_NAME},
        ControlCase{aboutWindow,
                    "Label3",
                    ControlKind::Label,
                    {6, 55, halfWidths(PCM_HOMEPAGE_URL), 12},
                    PCM_HOMEPAGE_URL,
                    true,
                    true},
        ControlCase{aboutWindow,
                    "Label4",
                    ControlKind::Label,
                    {6, 70, halfWidths(PCM_MAINTAINER_MAIL), 12},
                    PCM_MAINTAINER_MAIL,
                    true,
                    true},
        ControlCase{aboutWindow, "Label5", ControlKind::Label, {44, 37, 60, 12}, "Tinwhistle"}),
    [](const auto& info) {
        return std::string(info.param.form == mainWindow ? "Main_" : "About_") + info.param.name;
    });

// A form class of the tests' own, built from whatever description the case registers.
class TReaderProbe : public TForm {
public:
    explicit TReaderProbe(TComponent* Owner)
        : TForm(Owner,
                TFormClass<TReaderProbe>{"TReaderProbe", {{"Clicked", &TReaderProbe::Clicked}}})
    {}
    void Clicked(TObject*) {}
};

struct ReaderErrorCase {
    const char* name;
    std::string description;
    std::string error;
};

void PrintTo(const ReaderErrorCase& c, std::ostream* out) { *out << c.error; }

class ReaderErrorTest : public ::testing::TestWithParam<ReaderErrorCase> {
protected:
    void SetUp() override { InstallBackend(std::make_unique<NoGuiBackend>()); }
    void TearDown() override { Application->DestroyForms(); }
};

TEST_P(ReaderErrorTest, NamesTheResourceAndTheLine)
{
    const ReaderErrorCase& c = GetParam();
    ResourceOverride description("TREADERPROBE", c.description);
    TReaderProbe* probe = nullptr;
    try {
        Application->CreateForm(probe);
        FAIL() << "the description was read";
    } catch (const EReadError& error) {
        EXPECT_EQ(error.Message, c.error);
    }
    EXPECT_EQ(probe, nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Descriptions, ReaderErrorTest,
    ::testing::Values(
        ReaderErrorCase{"UnknownControlProperty",
                        "object Probe: TReaderProbe\n"
                        "  object L: TLabel\n"
                        "    Left = 1\n"
                        "    Colour = clRed\n"
                        "  end\n"
                        "end\n",
                        "TREADERPROBE line 4: unknown property Colour of TLabel"},
        ReaderErrorCase{"UnknownFormProperty",
                        "object Probe: TReaderProbe\n"
                        "  WindowState = wsMaximized\n"
                        "end\n",
                        "TREADERPROBE line 2: unknown property WindowState of TReaderProbe"},
        ReaderErrorCase{"UnknownClass",
                        "object Probe: TReaderProbe\n"
                        "  object L: TLabel\n"
                        "  end\n"
                        "  object E: TEdit\n"
                        "  end\n"
                        "end\n",
                        "TREADERPROBE line 4: unknown class TEdit"},
        ReaderErrorCase{"AnotherFormsDescription", "object Probe: TForm9\nend\n",
                        "TREADERPROBE line 1: the description is of class TForm9, not "
                        "TReaderProbe"},
        ReaderErrorCase{"UnknownMethod",
                        "object Probe: TReaderProbe\n"
                        "  object L: TLabel\n"
                        "    OnClick = Clicked\n"
                        "  end\n"
                        "  object B: TSpeedButton\n"
                        "    OnClick = Pressed\n"
                        "  end\n"
                        "end\n",
                        "TREADERPROBE line 6: TReaderProbe has no method Pressed"},
        ReaderErrorCase{"UnknownValue",
                        "object Probe: TReaderProbe\n  BorderStyle = bsRound\nend\n",
                        "TREADERPROBE line 2: bsRound is not a value of BorderStyle"},
        ReaderErrorCase{"PictureOfAnotherKind",
                        "object Probe: TReaderProbe\n"
                        "  object I: TImage\n"
                        "    Picture.Data = {07544269746D617000}\n"
                        "  end\n"
                        "end\n",
                        "TREADERPROBE line 3: Picture.Data holds a TBitmap; only icons can be "
                        "shown"},
        ReaderErrorCase{"IconThatIsNot",
                        "object Probe: TReaderProbe\n  Icon.Data = {0000020001}\nend\n",
                        "TREADERPROBE line 2: Icon.Data is not an icon file"},
        // Lines are counted through binary data spread over several lines.
        ReaderErrorCase{"AfterBinaryData",
                        "object Probe: TReaderProbe\n"
                        "  Icon.Data = {\n"
                        "    000001000100202000000000\n"
                        "    0000010000001600000000}\n"
                        "  Sizable = True\n"
                        "end\n",
                        "TREADERPROBE line 5: unknown property Sizable of TReaderProbe"},
        ReaderErrorCase{"UnclosedString", "object Probe: TReaderProbe\n  Caption = 'Probe\nend\n",
                        "TREADERPROBE line 2: a string is not closed"},
        ReaderErrorCase{"MissingEnd", "object Probe: TReaderProbe\n  Left = 1\n",
                        "TREADERPROBE line 3: 'end' missing for object Probe"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
