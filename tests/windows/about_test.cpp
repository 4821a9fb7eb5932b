// The About button as the mouse works it, and how the modal About window it opens looks.
#include "WindowsApp.h"

namespace {

// What a timer saw while the About window was up; the timer then closes it with its close box.
struct ModalVisit {
    bool seen = false;
    bool aboutActive = false;
    HWND focus = nullptr;
    int bluePixels = 0;      // in Label3, drawn as a link
    int iconMismatches = -1; // pixels of Image1 that differ from its picture
    int ticks = 0;
};
ModalVisit* visit = nullptr;

int countColour(HWND window, COLORREF colour)
{
    RECT client = clientRect(window);
    HDC dc = GetDC(window);
    int count = 0;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            count += GetPixel(dc, x, y) == colour;
    ReleaseDC(window, dc);
    return count;
}

// The icon file as 32 x 32 colours, from its 8-bit palette image; empty for another format.
std::vector<COLORREF> iconPixels(const TIcon& icon)
{
    const std::vector<std::uint8_t>& d = icon.Data;
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(d[at] | d[at + 1] << 8 | d[at + 2] << 16 |
                                          d[at + 3] << 24);
    };
    if (d.size() < 22 + 40 + 1024 + 1024)
        return {};
    std::size_t image = u32(18);
    if (d[6] != 32 || d[7] != 32 || d[image + 14] != 8 || image + 40 + 1024 + 1024 > d.size())
        return {};
    const std::uint8_t* palette = &d[image + 40];
    const std::uint8_t* indices = palette + 1024;
    std::vector<COLORREF> pixels(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const std::uint8_t* entry = palette + 4 * indices[(31 - y) * 32 + x];
            pixels[static_cast<std::size_t>(y * 32 + x)] = RGB(entry[2], entry[1], entry[0]);
        }
    }
    return pixels;
}

int iconMismatches(TImage& image)
{
    std::vector<COLORREF> expected = iconPixels(image.Picture());
    if (expected.empty())
        return -1;
    HWND window = windowOf(image);
    HDC dc = GetDC(window);
    int mismatches = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            mismatches += GetPixel(dc, x, y) != expected[static_cast<std::size_t>(y * 32 + x)];
    ReleaseDC(window, dc);
    return mismatches;
}

// MAINICON from the executable's resources, as an icon file.
TIcon mainIcon()
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(3)); // RT_ICON
    if (found == nullptr)
        return {};
    auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    DWORD size = SizeofResource(nullptr, found);
    TIcon icon;
    icon.Data = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i)
        icon.Data.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    icon.Data.insert(icon.Data.end(), {22, 0, 0, 0});
    icon.Data.insert(icon.Data.end(), bytes, bytes + size);
    return icon;
}

void CALLBACK watchModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    ++visit->ticks;
    HWND about = Form2->Handle;
    if (IsWindowVisible(about) && !visit->seen) {
        UpdateWindow(about);
        visit->seen = true;
        visit->aboutActive = GetActiveWindow() == about;
        visit->focus = GetFocus();
        visit->bluePixels = countColour(windowOf(*Form2->Label3), RGB(0, 0, 255));
        visit->iconMismatches = iconMismatches(*Form2->Image1);
    }
    if (visit->seen || visit->ticks > 200) {
        KillTimer(nullptr, timer);
        PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

class AboutTest : public WindowsApp {
protected:
    // Clicks About and returns what was seen.
    ModalVisit openAbout()
    {
        ModalVisit seen;
        visit = &seen;
        SetTimer(nullptr, 0, 50, watchModal);
        HWND button = windowOf(*Form1->B_About);
        PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
        PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(10, 8));
        // The click runs the modal loop inside this pump; the timer ends it.
        pumpUntil([&] { return seen.seen && !IsWindowVisible(Form2->Handle); });
        visit = nullptr;
        return seen;
    }
};

// Where it opens: backends/window_placement_test.cpp. How it looks and takes the keys here.
TEST_F(AboutTest, OpensActiveWithItsLinkInBlueItsIconUnscaledAndNoFocusOnTheButton)
{
    if (Form2->Image1->Picture().Empty())
        Form2->Image1->SetPicture(mainIcon()); // until the form description carries it
    ModalVisit seen = openAbout();
    ASSERT_TRUE(seen.seen) << "the About window did not open";
    EXPECT_TRUE(seen.aboutActive);
    EXPECT_NE(seen.focus, windowOf(*Form1->B_About)) << "a speed button never takes the focus";
    EXPECT_GT(seen.bluePixels, 20) << "the address is drawn in blue";
    EXPECT_EQ(seen.iconMismatches, 0) << "the image shows its icon unscaled at 0, 0";
}

// The button lies on top of the labels, whatever they show: a status line that runs on under it
// neither covers it nor takes the click on its centre, made with the mouse at that point.
TEST_F(AboutTest, OpensWithAClickOnTheButtonsCentreAfterAStatusLineOf200Characters)
{
    Form1->L_Status->Caption = AnsiString(std::string(200, 'W'));
    RedrawWindow(mainWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    HWND button = windowOf(*Form1->B_About);
    RECT place = childRect(button);
    ASSERT_GT(childRect(windowOf(*Form1->L_Status)).right, place.right);
    POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
    EXPECT_EQ(ChildWindowFromPointEx(mainWindow(), centre, CWP_SKIPINVISIBLE), button);

    // Where the label's text would show under the button: the button's face and frame only.
    HDC dc = GetDC(mainWindow());
    int ink = 0;
    for (int y = 50; y < 59; ++y)
        for (int x = place.left + 2; x < place.left + 6; ++x)
            ink += GetPixel(dc, x, y) == GetSysColor(COLOR_WINDOWTEXT);
    ReleaseDC(mainWindow(), dc);
    EXPECT_EQ(ink, 0) << "the status line is drawn over the button";

    ModalVisit seen;
    visit = &seen;
    SetTimer(nullptr, 0, 50, watchModal);
    POINT screen = centre;
    ClientToScreen(mainWindow(), &screen);
    SetCursorPos(screen.x, screen.y);
    // The press and the release carry the point: a warp alone may still be on its way to the
    // window system when the press comes, and the press then lands where the mouse was.
    INPUT clicks[2] = {};
    for (INPUT& click : clicks) {
        click.type = INPUT_MOUSE;
        click.mi.dx = (2 * screen.x + 1) * 65536 / (2 * GetSystemMetrics(SM_CXSCREEN));
        click.mi.dy = (2 * screen.y + 1) * 65536 / (2 * GetSystemMetrics(SM_CYSCREEN));
    }
    clicks[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    clicks[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    ASSERT_EQ(SendInput(2, clicks, sizeof(INPUT)), 2u);
    pumpUntil([&] { return seen.seen && !IsWindowVisible(Form2->Handle); }, 10000);
    visit = nullptr;
    EXPECT_TRUE(seen.seen) << "the About window did not open";
}

TEST_F(AboutTest, APressReleasedOutsideTheButtonIsNoClick)
{
    HWND button = windowOf(*Form1->B_About);
    PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 8));
    PostMessageW(button, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 8));
    PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(200, 8));
    pump();
    EXPECT_FALSE(IsWindowVisible(Form2->Handle));
}

} // namespace
