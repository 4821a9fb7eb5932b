#include "vcl/QtBackend.h"

#include "Peers.h"
#include "QtGraphics.h"

#include <vcl/Resources.h>
#include <vcl/XdgOpen.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>

namespace {

// One look dispatches until nothing is left, or for at most this long (in milliseconds), so
// that a stream of events cannot hold the conversion up.
constexpr int kLongestPump = 50;

} // namespace

QtBackend::QtBackend(int& argc, char** argv)
    : application_(std::make_unique<QApplication>(argc, argv))
{
    QApplication::setQuitOnLastWindowClosed(false);
    if (std::optional<ResourceData> icon = FindResourceData("MAINICON"))
        QApplication::setWindowIcon(toQIcon({icon->data, icon->data + icon->size}));
}

QtBackend::~QtBackend() = default;

QtBackend* QtBackend::Current() { return dynamic_cast<QtBackend*>(InstalledBackend()); }

QWidget* QtBackend::WidgetOf(const TControl& control)
{
    auto* peer = dynamic_cast<QtPeer*>(control.Peer());
    return peer != nullptr ? peer->widget() : nullptr;
}

std::unique_ptr<ControlPeer> QtBackend::createPeer(TControl& control)
{
    if (control.Kind() == ControlKind::Form)
        return CreateFormPeer(static_cast<TCustomForm&>(control));
    return CreateChildPeer(control, WidgetOf(*control.GetParent()));
}

TSize QtBackend::textExtent(const TFont& font, const AnsiString& text)
{
    QFontMetrics metrics(toQFont(font));
    return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
}

TSize QtBackend::screenSize()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return {};
    QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

void QtBackend::processPending()
{
    ++QueueLooks;
    QCoreApplication::processEvents(QEventLoop::AllEvents, kLongestPump);
    deliverPosted();
}

// A conversion runs inside the dispatch of a posted event (the drop), and glib's loop does not
// enter that dispatch again from inside it: the events posted since (repaints, the next drop)
// are delivered here instead.
void QtBackend::deliverPosted() { QCoreApplication::sendPostedEvents(); }

void QtBackend::waitForMessage()
{
    deliverPosted();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    deliverPosted();
}

void QtBackend::showError(const AnsiString& caption, const AnsiString& text)
{
    QMessageBox box(QMessageBox::Critical, toQString(caption), toQString(text), QMessageBox::Ok);
    box.exec();
}

bool QtBackend::openDocument(const AnsiString& document) { return StartXdgOpen(document.view()); }
