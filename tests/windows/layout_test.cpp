// The windows as Windows shows them: frames, sizes, positions, fonts and the labels' extent.
#include "WindowsApp.h"

namespace {

using LayoutTest = WindowsApp;

struct ControlPlace {
    const char* name;
    TControl* (*control)();
    RECT rect; // left, top, right, bottom in the client area
};

// Where it is on the screen: backends/window_placement_test.cpp.
TEST_F(LayoutTest, MainWindowIsAFixedFrameWithMinimiseAndClose)
{
    HWND window = mainWindow();
    EXPECT_EQ(utf8(windowText(window)), kTitle);
    EXPECT_TRUE(IsWindowVisible(window));
    RECT client = clientRect(window);
    EXPECT_EQ(client.right, 444);
    EXPECT_EQ(client.bottom, 65);

    LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_NE(style & WS_MINIMIZEBOX, 0);
    EXPECT_EQ(style & WS_MAXIMIZEBOX, 0) << "no maximise box";
    EXPECT_EQ(style & WS_THICKFRAME, 0) << "the frame cannot be resized";

    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICON), 0) << "the title bar shows MAINICON";
    EXPECT_NE(GetClassLongPtrW(window, GCLP_HICONSM), 0);
}

TEST_F(LayoutTest, ControlsStandWhereTheFormDescriptionPutsThem)
{
    // The labels' widths and heights follow their text; positions and the button are fixed.
    const ControlPlace places[] = {
        {"Label1", [] { return static_cast<TControl*>(Form1->Label1); }, {5, 7, 0, 0}},
        {"Label2", [] { return static_cast<TControl*>(Form1->Label2); }, {5, 21, 0, 0}},
        {"L_FileName", [] { return static_cast<TControl*>(Form1->L_FileName); }, {71, 6, 0, 0}},
        {"L_OutFile", [] { return static_cast<TControl*>(Form1->L_OutFile); }, {71, 21, 0, 0}},
        {"L_Status", [] { return static_cast<TControl*>(Form1->L_Status); }, {5, 49, 0, 0}},
        {"B_About", [] { return static_cast<TControl*>(Form1->B_About); }, {398, 46, 443, 63}},
    };
    for (const ControlPlace& place : places) {
        SCOPED_TRACE(place.name);
        TControl& control = *place.control();
        RECT rect = childRect(windowOf(control));
        EXPECT_EQ(rect.left, place.rect.left);
        EXPECT_EQ(rect.top, place.rect.top);
        EXPECT_EQ(rect.right - rect.left, control.Width.get());
        EXPECT_EQ(rect.bottom - rect.top, control.Height.get());
        if (place.rect.right != 0) {
            EXPECT_EQ(rect.right, place.rect.right);
            EXPECT_EQ(rect.bottom, place.rect.bottom);
        }
        EXPECT_EQ(GetParent(windowOf(control)), mainWindow());
    }
}

TEST_F(LayoutTest, LabelsTakeTheExtentOfTheirTextInTheFormsFont)
{
    HWND label = windowOf(*Form1->L_FileName);
    LOGFONTW font = fontOf(label);
    EXPECT_EQ(font.lfHeight, -12);
    EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_STREQ(font.lfFaceName, L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF"); // ＭＳ ゴシック
    EXPECT_FALSE(font.lfUnderline);

    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    std::string name(120, 'n');
    SIZE extent;
    GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &extent);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);

    // A name far wider than the window: the label grows to the right on one line, and the
    // window neither grows nor wraps it.
    Form1->L_FileName->Caption = AnsiString(name);
    pump();
    RECT rect = childRect(label);
    EXPECT_EQ(rect.right - rect.left, extent.cx);
    EXPECT_GT(rect.right, 444);
    EXPECT_EQ(rect.bottom - rect.top, metrics.tmHeight);
    EXPECT_EQ(clientRect(mainWindow()).right, 444);
    EXPECT_EQ(clientRect(mainWindow()).bottom, 65);
}

TEST_F(LayoutTest, AboutWindowIsADialogFrameWithCloseOnly)
{
    HWND about = Form2->Handle; // created hidden
    EXPECT_FALSE(IsWindowVisible(about));
    EXPECT_EQ(GetWindow(about, GW_OWNER), mainWindow());
    EXPECT_EQ(windowText(about), L"Velmora Tesk PCM Extractor\x306B\x3064\x3044\x3066");
    RECT client = clientRect(about);
    EXPECT_EQ(client.right, 242);
    EXPECT_EQ(client.bottom, 90);
    LONG_PTR style = GetWindowLongPtrW(about, GWL_STYLE);
    LONG_PTR exStyle = GetWindowLongPtrW(about, GWL_EXSTYLE);
    EXPECT_NE(style & WS_SYSMENU, 0);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_NE(exStyle & WS_EX_DLGMODALFRAME, 0);

    EXPECT_EQ(utf8(windowText(windowOf(*Form2->Label1))), kTitle);
    for (TLabel* link : {Form2->Label3, Form2->Label4}) {
        LOGFONTW font = fontOf(windowOf(*link));
        EXPECT_TRUE(font.lfUnderline);
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_STREQ(font.lfFaceName, L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF");
    }
    EXPECT_FALSE(fontOf(windowOf(*Form2->Label2)).lfUnderline);
}

} // namespace
