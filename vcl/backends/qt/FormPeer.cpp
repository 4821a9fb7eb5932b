// A form as a top-level window: client size, frame, caption, icon and modality mirror the form;
// moves, close requests and file drops go back to it.
#include "Peers.h"
#include "QtGraphics.h"
#include "WindowStyle.h"

#include <vcl/Forms.h>
#include <vcl/UriList.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMoveEvent>
#include <QWindow>

#include <string_view>
#include <utility>
#include <vector>

namespace {

// The items of a drag: its URI list as the dragging program wrote it, never through a codec.
std::vector<TDroppedItem> droppedItems(const QMimeData* data)
{
    static const QString kUriList = QStringLiteral("text/uri-list");
    if (data == nullptr || !data->hasFormat(kUriList))
        return {};
    QByteArray list = data->data(kUriList);
    return DroppedItemsOf(
        std::string_view(list.constData(), static_cast<std::size_t>(list.size())));
}

// Files are read where they are: a drop copies or links, never moves.
Qt::DropAction fileDropAction(Qt::DropActions possible)
{
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

class FormWidget : public QWidget {
public:
    FormWidget(TCustomForm& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form)
    {
        setAttribute(Qt::WA_QuitOnClose, false);
    }

    // Set while the peer moves the window, so that the move is not reported back.
    bool placing = false;
    // The frame the form was last told of.
    QMargins toldFrame;

    bool onScreen() const { return windowHandle() != nullptr && windowHandle()->isExposed(); }

protected:
    // A window manager tells the frame only once it has framed the window: the form hears of
    // it when it shows first, or of a new one.
    bool event(QEvent* event) override
    {
        bool handled = QWidget::event(event);
        QEvent::Type type = event->type();
        if ((type == QEvent::Paint || type == QEvent::Move || type == QEvent::Show) && onScreen() &&
            windowHandle()->frameMargins() != toldFrame) {
            toldFrame = windowHandle()->frameMargins();
            QMetaObject::invokeMethod(
                this, [this] { DeliverEvent(&form_, [this] { form_.intfFrameChanged(); }); },
                Qt::QueuedConnection);
        }
        return handled;
    }

    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        // Until the window manager has framed the window, it reports passing places.
        // The frame's corner from the window system's margins as they are now: the widget's
        // own copy of them may not have caught up yet.
        if (!placing && onScreen()) {
            QPoint corner = windowHandle()->framePosition();
            DeliverEvent(&form_, [&] { form_.intfMoved(corner.x(), corner.y()); });
        }
    }

    // The form decides: the main form ends the application, another one closes.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        DeliverEvent(&form_, [this] { form_.intfCloseRequest(); });
    }

    // The items of a drag are read once, when it enters: they stay the same until it leaves
    // or drops, and asking the dragging program for them again at the drop can stall.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        offered_ = droppedItems(event->mimeData());
        acceptFiles(*event);
    }
    void dragMoveEvent(QDragMoveEvent* event) override { acceptFiles(*event); }
    void dragLeaveEvent(QDragLeaveEvent*) override { offered_.clear(); }

    // Like the shell, the drop is handed over as a posted message: the dragging program is
    // released at once and the conversion runs from the message queue.
    void dropEvent(QDropEvent* event) override
    {
        if (!acceptFiles(*event))
            return;
        QMetaObject::invokeMethod(
            this,
            [this, items = std::exchange(offered_, {})]() mutable {
                DeliverEvent(&form_, [&] { form_.intfDropFiles(std::move(items)); });
            },
            Qt::QueuedConnection);
    }

private:
    bool acceptFiles(QDropEvent& event)
    {
        Qt::DropAction action = fileDropAction(event.possibleActions());
        if (!form_.AcceptFiles || action == Qt::IgnoreAction || offered_.empty()) {
            event.ignore();
            return false;
        }
        event.setDropAction(action);
        event.accept();
        return true;
    }

    TCustomForm& form_;
    std::vector<TDroppedItem> offered_;
};

class FormPeer : public QtPeer {
public:
    FormPeer(TCustomForm& form, FormWidget* window, bool fixedSize)
        : QtPeer(window), form_(form), window_(window), fixedSize_(fixedSize)
    {
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, toQColor(form_.Color));
        window_->setPalette(palette);
        for (Aspect aspect : {Aspect::Bounds, Aspect::Text, Aspect::Enabled, Aspect::Picture,
                              Aspect::AcceptFiles, Aspect::Visible})
            update(aspect);
    }

    void update(Aspect aspect) override
    {
        if (window_ == nullptr)
            return;
        switch (aspect) {
        case Aspect::Bounds:
            place();
            break;
        case Aspect::Text:
            window_->setWindowTitle(toQString(form_.Caption));
            TellTextShown(form_);
            break;
        case Aspect::Visible:
            if (form_.Visible) {
                applyModality();
                window_->placing = true;
                window_->show();
                placeFrame(); // showing may have placed it by its client area again
                window_->placing = false;
                window_->activateWindow();
            } else {
                window_->hide();
            }
            break;
        case Aspect::Enabled:
            window_->setEnabled(form_.Enabled);
            break;
        case Aspect::Picture:
            // Without any icon the window shows QApplication's, MAINICON.
            window_->setWindowIcon(toQIcon(form_.WindowIcon().Data));
            break;
        case Aspect::AcceptFiles:
            window_->setAcceptDrops(form_.AcceptFiles);
            break;
        case Aspect::Modal:
            applyModality();
            break;
        case Aspect::Font:
            break; // the controls carry their own copies of the form's font
        case Aspect::Hint:
        case Aspect::Cursor:
            break;
        }
    }

    // What the platform knows of the frame; a window manager may tell only once the window
    // is on the screen.
    TFrameMargins frame() override
    {
        if (window_ == nullptr)
            return {};
        window_->winId(); // the native window, hidden, as a form's handle is
        QMargins margins = window_->windowHandle()->frameMargins();
        window_->toldFrame = margins;
        return {margins.left(), margins.top(), margins.right(), margins.bottom()};
    }

private:
    // The size first: a resize places the window by its client area's corner.
    void place()
    {
        window_->placing = true;
        if (fixedSize_)
            window_->setFixedSize(form_.ClientWidth, form_.ClientHeight);
        else
            window_->resize(form_.ClientWidth, form_.ClientHeight);
        placeFrame();
        window_->placing = false;
    }

    // The frame's corner where the form has it. The widget's move places the client area by the
    // widget's own copy of the frame's margins, which may be stale (then the window lands a title
    // bar off); asked for last, the frame's position is what the window manager takes, as it
    // places a frame's corner (north-west gravity) whatever it or Qt knows of the frame by then.
    void placeFrame()
    {
        window_->winId(); // the native window, hidden, as a form's handle is
        // Once shown, one request only: the window manager answers each with a move of its own,
        // and the answer to a first, differing one comes back as if the user had moved it.
        if (!window_->isVisible())
            window_->move(form_.Left, form_.Top);
        window_->windowHandle()->setFramePosition(QPoint(form_.Left, form_.Top));
    }

    // Qt takes a new modality only while the window is hidden.
    void applyModality()
    {
        Qt::WindowModality wanted = form_.Modal() ? Qt::ApplicationModal : Qt::NonModal;
        if (window_->windowModality() == wanted)
            return;
        bool shown = window_->isVisible();
        if (shown)
            window_->hide();
        window_->setWindowModality(wanted);
        if (shown)
            window_->show();
    }

    TCustomForm& form_;
    QPointer<FormWidget> window_;
    bool fixedSize_;
};

} // namespace

QtPeer::~QtPeer() { delete widget_.data(); }

std::unique_ptr<QtPeer> CreateFormPeer(TCustomForm& form)
{
    WindowStyle style = WindowStyleOf(form.BorderStyle, form.BorderIcons);
    auto* window = new FormWidget(form, style.flags);
    return std::make_unique<FormPeer>(form, window, style.fixedSize);
}
