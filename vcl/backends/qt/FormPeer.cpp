// A form as a top-level window: client size, frame, caption, icon and modality mirror the form;
// moves, close requests and file drops go back to it.
#include "QtGraphics.h"
#include "QtPeers.h"
#include "WindowStyle.h"

#include <vcl/Forms.h>

#include <shellapi.h>
#include <winapi/drop_table.h>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QMoveEvent>
#include <QUrl>
#include <QWindow>

#include <string>
#include <utility>
#include <vector>

namespace {

// The local files of a drag, as bytes in the file system's encoding.
std::vector<std::string> localPaths(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        QByteArray path = QFile::encodeName(url.toLocalFile());
        if (!path.isEmpty())
            paths.emplace_back(path.constData(), static_cast<std::size_t>(path.size()));
    }
    return paths;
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

class FormWindow : public QWidget {
public:
    FormWindow(TCustomForm& form, Qt::WindowFlags flags) : QWidget(nullptr, flags), form_(form)
    {
        setAttribute(Qt::WA_QuitOnClose, false);
    }

    // Set while the peer moves the window, so that the move is not reported back.
    bool placing = false;

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        if (!placing)
            form_.intfMoved(pos().x(), pos().y());
    }

    // The form decides: the main form ends the application, another one closes.
    void closeEvent(QCloseEvent* event) override
    {
        event->ignore();
        form_.intfCloseRequest();
    }

    // The files of a drag are read once, when it enters: they stay the same until it leaves
    // or drops, and asking the dragging program for them again at the drop can stall.
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        offered_ = localPaths(event->mimeData());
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
            [this, paths = std::exchange(offered_, {})]() mutable {
                HDROP drop = winapi::registerDrop(std::move(paths));
                TMessage message;
                message.Msg = WM_DROPFILES;
                message.WParam = reinterpret_cast<WPARAM>(drop);
                form_.intfDispatch(message);
                DragFinish(drop);
            },
            Qt::QueuedConnection);
    }

private:
    bool acceptFiles(QDropEvent& event)
    {
        Qt::DropAction action = fileDropAction(event.possibleActions());
        if (!form_.AcceptsDrops() || action == Qt::IgnoreAction || offered_.empty()) {
            event.ignore();
            return false;
        }
        event.setDropAction(action);
        event.accept();
        return true;
    }

    TCustomForm& form_;
    std::vector<std::string> offered_;
};

class FormPeer : public QtPeer {
public:
    FormPeer(TCustomForm& form, FormWindow* window, bool fixedSize)
        : QtPeer(window), form_(form), window_(window), fixedSize_(fixedSize)
    {
        window_->setAutoFillBackground(true);
        QPalette palette = window_->palette();
        palette.setColor(QPalette::Window, toQColor(form_.Color));
        window_->setPalette(palette);
        for (Aspect aspect : {Aspect::Bounds, Aspect::Text, Aspect::Enabled, Aspect::Picture,
                              Aspect::AcceptDrops, Aspect::Visible})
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
            break;
        case Aspect::Visible:
            if (form_.Visible) {
                applyModality();
                window_->show();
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
        case Aspect::AcceptDrops:
            window_->setAcceptDrops(form_.AcceptsDrops());
            break;
        case Aspect::Modal:
            applyModality();
            break;
        case Aspect::Font:
            break; // the controls carry their own copies of the form's font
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
        return {margins.left(), margins.top(), margins.right(), margins.bottom()};
    }

private:
    void place()
    {
        window_->placing = true;
        window_->move(form_.Left, form_.Top);
        if (fixedSize_)
            window_->setFixedSize(form_.ClientWidth, form_.ClientHeight);
        else
            window_->resize(form_.ClientWidth, form_.ClientHeight);
        window_->placing = false;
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
    QPointer<FormWindow> window_;
    bool fixedSize_;
};

} // namespace

QtPeer::~QtPeer() { delete widget_.data(); }

std::unique_ptr<QtPeer> createFormPeer(TControl& control)
{
    auto& form = static_cast<TCustomForm&>(control);
    WindowStyle style = windowStyleFor(form.BorderStyle, form.BorderIcons);
    auto* window = new FormWindow(form, style.flags);
    return std::make_unique<FormPeer>(form, window, style.fixedSize);
}
