// The About button as the mouse works it, and the modal About window it opens.
#include "WindowsApp.h"

namespace {

// What a timer saw while the About window was up; the timer then closes it with its close box.
struct ModalVisit {
    bool seen = false;
    HWND about = nullptr;
    RECT rect{};
    bool mainEnabled = true;
    bool aboutActive = false;
    HWND focus = nullptr;
    int bluePixels = 0; // in Label3, drawn as a link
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

void CALLBACK watchModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    ++visit->ticks;
    HWND about = Form2->Handle;
    if (IsWindowVisible(about) && !visit->seen) {
        UpdateWindow(about);
        visit->seen = true;
        visit->about = about;
        visit->rect = windowRect(about);
        visit->mainEnabled = IsWindowEnabled(Form1->Handle) != FALSE;
        visit->aboutActive = GetActiveWindow() == about;
        visit->focus = GetFocus();
        visit->bluePixels = countColour(windowOf(*Form2->Label3), RGB(0, 0, 255));
    }
    if (visit->seen || visit->ticks > 200) {
        KillTimer(nullptr, timer);
        PostMessageW(about, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

class AboutTest : public WindowsApp {
protected:
    // Moves the main window as a user drags it, then clicks About and returns what was seen.
    ModalVisit openAboutWith(int left, int top)
    {
        SetWindowPos(mainWindow(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        pump();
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

TEST_F(AboutTest, OpensModallyOnTheMainWindowsCornerWhereverItWasMoved)
{
    ModalVisit first = openAboutWith(120, 90);
    ASSERT_TRUE(first.seen) << "the About window did not open";
    EXPECT_EQ(Form1->Left.get(), 120);
    EXPECT_EQ(Form1->Top.get(), 90);
    EXPECT_EQ(first.rect.left, 120);
    EXPECT_EQ(first.rect.top, 90);
    EXPECT_FALSE(first.mainEnabled) << "the main window takes no input while About is open";
    EXPECT_TRUE(first.aboutActive);
    EXPECT_NE(first.focus, windowOf(*Form1->B_About)) << "a speed button never takes the focus";
    EXPECT_GT(first.bluePixels, 20) << "the address is drawn in blue";

    EXPECT_FALSE(IsWindowVisible(Form2->Handle));
    EXPECT_TRUE(IsWindowEnabled(mainWindow()));
    EXPECT_FALSE(Application->Terminated()) << "closing About does not end the application";

    ModalVisit second = openAboutWith(300, 200);
    ASSERT_TRUE(second.seen);
    EXPECT_EQ(second.about, first.about) << "the same window each time";
    EXPECT_EQ(second.rect.left, 300);
    EXPECT_EQ(second.rect.top, 200);
    EXPECT_EQ(Form2->Left.get(), 300);
    EXPECT_EQ(Form2->Top.get(), 200);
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
