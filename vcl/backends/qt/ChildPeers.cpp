// Controls on a form: labels and images drawn by small widgets of their own, speed buttons as
// push buttons that never take the focus (memos: MemoPeer.cpp).
#include "Peers.h"
#include "QtGraphics.h"

#include <vcl/Buttons.h>
#include <vcl/ExtCtrls.h>
#include <vcl/QtBackend.h>
#include <vcl/StdCtrls.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

namespace {

// Reports a left click that ends over the widget it began on, as a label takes clicks.
class ClickableWidget : public QWidget {
public:
    ClickableWidget(TControl& control, QWidget* parent) : QWidget(parent), control_(control) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        pressed_ = event->button() == Qt::LeftButton;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        bool click = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
        pressed_ = false;
        if (click)
            DeliverEvent(&control_, [this] { control_.intfClick(); });
    }

private:
    TControl& control_;
    bool pressed_ = false;
};

// One line of text from the top-left corner, never wrapped; the window cuts off what passes
// its edge.
class LabelWidget : public ClickableWidget {
public:
    using ClickableWidget::ClickableWidget;

    void setLine(const QString& text, const QFont& font, const QColor& color)
    {
        text_ = text;
        setAccessibleName(text);
        setFont(font);
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, color);
        setPalette(colors);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QPoint(0, fontMetrics().ascent()), text_);
    }

private:
    QString text_;
};

// A picture at its own size at the top-left corner.
class ImageWidget : public ClickableWidget {
public:
    using ClickableWidget::ClickableWidget;

    void setPicture(QPixmap picture)
    {
        picture_ = std::move(picture);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (picture_.isNull())
            return;
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

} // namespace

void ChildPeer::update(Aspect aspect)
{
    QWidget* target = widget();
    if (target == nullptr)
        return;
    switch (aspect) {
    case Aspect::Bounds: {
        TRect bounds = control_.BoundsRect();
        target->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        break;
    }
    case Aspect::Visible:
        target->setVisible(control_.Visible);
        break;
    case Aspect::Enabled:
        target->setEnabled(control_.Enabled);
        break;
    case Aspect::Hint:
        target->setToolTip(toQString(control_.Hint));
        break;
    case Aspect::Cursor:
        if (control_.Cursor == crHandPoint)
            target->setCursor(Qt::PointingHandCursor);
        else
            target->unsetCursor();
        break;
    default:
        updateContent(aspect);
        if (aspect == Aspect::Text)
            TellTextShown(control_);
        break;
    }
}

void ChildPeer::mirrorAll()
{
    for (Aspect aspect : {Aspect::Bounds, Aspect::Text, Aspect::Font, Aspect::Picture, Aspect::Hint,
                          Aspect::Cursor, Aspect::Enabled, Aspect::Visible})
        update(aspect);
}

void TellTextShown(TControl& control)
{
    QtBackend* backend = QtBackend::Current();
    if (backend != nullptr && backend->TextShown)
        backend->TextShown(control);
}

namespace {

class LabelPeer : public ChildPeer {
public:
    LabelPeer(TControl& control, QWidget* parent)
        : ChildPeer(control, new LabelWidget(control, parent))
    {}

protected:
    void updateContent(Aspect aspect) override
    {
        if (aspect != Aspect::Text && aspect != Aspect::Font)
            return;
        static_cast<LabelWidget*>(widget())->setLine(
            toQString(control_.Caption), toQFont(*control_.Font), toQColor(control_.Font->Color));
    }
};

// The style speed buttons are drawn in, one that takes the colours it is given: some styles
// draw a button's face in their own colours, dark ones dark.
QStyle* speedButtonStyle()
{
    static QPointer<QStyle> style;
    if (style == nullptr) {
        style = QStyleFactory::create(QStringLiteral("Fusion"));
        style->setParent(QCoreApplication::instance()); // it goes with the application
    }
    return style;
}

class ButtonPeer : public ChildPeer {
public:
    ButtonPeer(TControl& control, QWidget* parent) : ChildPeer(control, new QPushButton(parent))
    {
        auto* button = static_cast<QPushButton*>(widget());
        button->setStyle(speedButtonStyle());
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, button, [&control] {
            DeliverEvent(&control, [&control] { control.intfClick(); });
        });
    }

protected:
    void updateContent(Aspect aspect) override
    {
        auto* button = static_cast<QPushButton*>(widget());
        if (aspect == Aspect::Text) {
            button->setText(toQString(control_.Caption));
        } else if (aspect == Aspect::Font) {
            button->setFont(toQFont(*control_.Font));
            // Light, as the form is, and with the font's colour, whatever the application's
            // style: a dark style's face under the form's dark text would hide it.
            QPalette palette = speedButtonStyle()->standardPalette();
            palette.setColor(QPalette::ButtonText, toQColor(control_.Font->Color));
            palette.setColor(QPalette::WindowText, toQColor(control_.Font->Color));
            button->setPalette(palette);
        }
    }
};

class ImagePeer : public ChildPeer {
public:
    ImagePeer(TControl& control, QWidget* parent)
        : ChildPeer(control, new ImageWidget(control, parent))
    {}

protected:
    void updateContent(Aspect aspect) override
    {
        if (aspect != Aspect::Picture)
            return;
        std::vector<QImage> images = iconImages(static_cast<TImage&>(control_).Picture().Data);
        static_cast<ImageWidget*>(widget())->setPicture(
            images.empty() ? QPixmap() : QPixmap::fromImage(images.front()));
    }
};

} // namespace

std::unique_ptr<QtPeer> CreateChildPeer(TControl& control, QWidget* parent)
{
    if (control.Kind() == ControlKind::Memo)
        return CreateMemoPeer(static_cast<TMemo&>(control), parent);
    std::unique_ptr<ChildPeer> peer;
    switch (control.Kind()) {
    case ControlKind::Label:
        peer = std::make_unique<LabelPeer>(control, parent);
        break;
    case ControlKind::SpeedButton:
        peer = std::make_unique<ButtonPeer>(control, parent);
        break;
    case ControlKind::Image:
        peer = std::make_unique<ImagePeer>(control, parent);
        break;
    case ControlKind::Memo:
    case ControlKind::Form:
        return nullptr;
    }
    peer->mirrorAll();
    return peer;
}
