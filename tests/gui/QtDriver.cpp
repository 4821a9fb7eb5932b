#include "QtDriver.h"

#include "QtAppTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>

bool QtDriver::pumpUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (condition())
            return true;
        if (clock.elapsed() > 20000)
            return false;
        QThread::msleep(5);
    }
}

TSize QtDriver::screenSize()
{
    QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return {size.width(), size.height()};
}

void QtDriver::waitUntilPlaced(QWidget*) { settle(); }

TRect QtDriver::frameOnScreen(TCustomForm& form)
{
    QWidget* window = widget(form);
    waitUntilPlaced(window);
    QRect frame = window->frameGeometry();
    return {frame.left(), frame.top(), frame.width(), frame.height()};
}

// As the user drags the frame: a move of the widget, which Qt tells the window as a move.
ScreenPoint QtDriver::moveByUser(TCustomForm& form, int dx, int dy)
{
    QWidget* window = widget(form);
    window->move(window->frameGeometry().topLeft() + QPoint(dx, dy));
    settle();
    QPoint corner = window->frameGeometry().topLeft();
    return {corner.x(), corner.y()};
}

void QtDriver::click(TControl& control) { QTest::mouseClick(widget(control), Qt::LeftButton); }

void QtDriver::clickIntoModal(TControl& control, TCustomForm& modal,
                              const std::function<void()>& visit)
{
    // Looks from inside the modal loop until the window is up.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* window = widget(modal);
        if (window == nullptr || !window->isVisible())
            return;
        poll.stop();
        waitUntilPlaced(window);
        visit();
        window->close();
    });
    poll.start();
    click(control);
    poll.stop();
}

void QtDriver::closeBox(TCustomForm& form) { widget(form)->close(); }

void QtDriver::dropFile(TCustomForm& form) { dragAndDrop(widget(form), {"/tmp/probe.snd"}); }

bool QtDriver::takesInput(TCustomForm& form)
{
    QWidget* window = widget(form);
    return window != nullptr && window->isVisible() && window->isEnabled() &&
           (QApplication::activeModalWidget() == nullptr ||
            QApplication::activeModalWidget() == window);
}

bool QtDriver::shownModal(TCustomForm& form)
{
    QWidget* window = widget(form);
    return window != nullptr && window->isVisible() &&
           QApplication::activeModalWidget() == window &&
           window->windowModality() == Qt::ApplicationModal;
}
