// The tests of every backend on a real X display under a window manager, whose frames are known
// only once it has framed the windows, and whose user moves them with the mouse.
#include "XSession.h"
#include "gui/QtAppTest.h"
#include "gui/QtDriver.h"

#include <QWindow>

namespace {

class XDriver : public QtDriver {
public:
    // The window manager places a frame by its own rounding.
    int centringSlack() override { return 1; }

    ScreenPoint screenPixelCorner(TCustomForm& form) override
    {
        QWidget* window = widget(form);
        waitUntilPlaced(window);
        std::optional<QPoint> corner = screenFrameCorner(window->winId());
        EXPECT_TRUE(corner.has_value());
        return corner ? ScreenPoint{corner->x(), corner->y()} : ScreenPoint{};
    }

    // The user drags the window by its title bar, in the screen's pixels (which a scale factor
    // makes finer) and by an odd number of them, which a scale factor of 2 cannot halve.
    ScreenPoint moveByUser(TCustomForm& form, int dx, int dy) override
    {
        QWidget* window = widget(form);
        waitUntilPlaced(window);
        QRect frame = window->frameGeometry();
        QPoint title = frame.topLeft() + QPoint(100, window->geometry().top() - frame.top()) / 2;
        qreal scale = window->devicePixelRatioF();
        QPoint by = QPoint(dx, dy) * scale + QPoint(1, 1);
        EXPECT_TRUE(dragWithMouse(title * scale, title * scale + by));
        EXPECT_TRUE(
            ::pumpUntil([&] { return window->frameGeometry().topLeft() != frame.topLeft(); }));
        ::pumpUntil([] { return false; }, 300); // whatever the window manager and the form do next
        QPoint corner = window->frameGeometry().topLeft();
        return {corner.x(), corner.y()};
    }

protected:
    // Once the window manager has framed the window and put it in place.
    void waitUntilPlaced(QWidget* window) override
    {
        bool framed = ::pumpUntil([&] {
            return window->isVisible() && window->windowHandle()->isExposed() &&
                   window->windowHandle()->frameMargins().top() > 0;
        });
        EXPECT_TRUE(framed) << "the window manager did not frame the window";
        ::pumpUntil([] { return false; }, 300);
    }
};

} // namespace

BackendDriver& Driver()
{
    static XDriver driver;
    return driver;
}
