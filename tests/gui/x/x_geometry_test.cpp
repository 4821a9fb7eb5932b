// Where the windows go under a window manager, whose frames are known only once it has framed
// them: the main window centred on the screen, the About window at the main window's corner.
#include "XSession.h"
#include "gui/QtAppTest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Once the window manager has framed the window and put it in place.
bool framed(QWidget* window)
{
    bool shown = pumpUntil([&] {
        return window->isVisible() && window->windowHandle()->isExposed() &&
               window->windowHandle()->frameMargins().top() > 0;
    });
    pumpUntil([] { return false; }, 300); // whatever the window manager and the form do next
    return shown;
}

TEST_F(QtAppTest, TheMainWindowIsCentredFrameAndAll)
{
    QWidget* main = widget(*Form1);
    ASSERT_TRUE(framed(main));
    QRect frame = main->frameGeometry();
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    EXPECT_NEAR(frame.top() - screen.top(), screen.bottom() - frame.bottom(), 1);
    EXPECT_EQ(Form1->Left, frame.left());
    EXPECT_EQ(Form1->Top, frame.top());
}

TEST_F(QtAppTest, AboutOpensAtTheMainWindowsCornerAfterTheUserMovedIt)
{
    QWidget* main = widget(*Form1);
    ASSERT_TRUE(framed(main));
    // The user drags the window by its title bar.
    QPoint title = main->frameGeometry().topLeft() +
                   QPoint(100, main->geometry().top() - main->frameGeometry().top()) / 2;
    QPoint before = main->frameGeometry().topLeft();
    qreal scale = main->devicePixelRatioF(); // the mouse moves in the screen's pixels
    // By an odd number of the screen's pixels, which a scale factor of 2 cannot halve.
    ASSERT_TRUE(dragWithMouse(title * scale, title * scale + QPoint(-31, 101)));
    ASSERT_TRUE(pumpUntil([&] { return main->frameGeometry().topLeft() != before; }));
    pumpUntil([] { return false; }, 300);
    EXPECT_EQ(Form1->Left, main->frameGeometry().left());
    EXPECT_EQ(Form1->Top, main->frameGeometry().top());

    QRect about;
    std::optional<QPoint> aboutOnScreen;
    QTimer::singleShot(0, [&] {
        QWidget* window = widget(*Form2);
        framed(window);
        about = window->frameGeometry();
        aboutOnScreen = screenFrameCorner(window->winId());
        Form2->ModalResult = mrCancel;
    });
    Form1->B_AboutClick(nullptr);
    QRect corner = main->frameGeometry();
    EXPECT_EQ(about.topLeft(), corner.topLeft());
    // In the screen's pixels too, which a scale factor makes finer than the windows' own.
    std::optional<QPoint> mainOnScreen = screenFrameCorner(main->winId());
    ASSERT_TRUE(aboutOnScreen && mainOnScreen);
    EXPECT_EQ(*aboutOnScreen, *mainOnScreen);
}

} // namespace
