// Where the windows go, on every backend: the main window centred on the screen frame and all,
// the About window modal over the main window's corner wherever the user moved it.
#include "backends/BackendTest.h"

#include "forms/About.h"
#include "forms/Main.h"
#include "support/Title.h"

#include <utility>

namespace {

using WindowPlacement = BackendTest;

TEST_F(WindowPlacement, TheMainWindowIsCentredFrameAndAll)
{
    TRect frame = driver.frameOnScreen(*Form1);
    TSize screen = driver.screenSize();
    EXPECT_NEAR(frame.Left, (screen.cx - frame.Width) / 2, driver.centringSlack());
    EXPECT_NEAR(frame.Top, (screen.cy - frame.Height) / 2, driver.centringSlack());
    EXPECT_EQ(Form1->Left, frame.Left);
    EXPECT_EQ(Form1->Top, frame.Top);
}

TEST_F(WindowPlacement, AboutOpensAtTheMainWindowsCornerWhereverTheUserMovedIt)
{
    struct Visit {
        bool seen = false;
        HWND window = nullptr;
        bool modal = false;
        bool mainTakesInput = true;
        ScreenPoint corner;
        ScreenPoint screenPixels;
        std::string title;
    };
    HWND first = nullptr;
    // Moves that stay on a small screen, such as one that a scale factor of 2 halves.
    for (auto [dx, dy] : {std::pair{-15, 50}, std::pair{25, -30}}) {
        ScreenPoint moved = driver.moveByUser(*Form1, dx, dy);
        EXPECT_EQ(Form1->Left, moved.x);
        EXPECT_EQ(Form1->Top, moved.y);

        Visit seen;
        driver.clickIntoModal(*Form1->B_About, *Form2, [&] {
            seen.seen = true;
            seen.window = Form2->Handle;
            seen.modal = driver.shownModal(*Form2);
            seen.mainTakesInput = driver.takesInput(*Form1);
            TRect frame = driver.frameOnScreen(*Form2);
            seen.corner = {frame.Left, frame.Top};
            seen.screenPixels = driver.screenPixelCorner(*Form2);
            seen.title = Form2->Label1->Caption.get().str();
        });
        ASSERT_TRUE(seen.seen) << "the About window did not open";
        if (first == nullptr)
            first = seen.window;
        EXPECT_EQ(seen.window, first) << "the same window at every showing";
        EXPECT_TRUE(seen.modal);
        EXPECT_FALSE(seen.mainTakesInput);
        EXPECT_EQ(seen.corner, moved);
        EXPECT_EQ(seen.screenPixels, driver.screenPixelCorner(*Form1));
        EXPECT_EQ(seen.title, kTitle);

        // Closed: hidden, and the main window takes input again.
        EXPECT_FALSE(Form2->Visible);
        EXPECT_FALSE(driver.shownModal(*Form2));
        EXPECT_TRUE(driver.takesInput(*Form1));
        EXPECT_FALSE(Application->Terminated()) << "closing About does not end the application";
    }
}

} // namespace
