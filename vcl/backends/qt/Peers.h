// The peers of the Qt backend: one per kind of control, each owning the widget it mirrors the
// control onto. What the widgets hear from Qt reaches the core through DeliverEvent.
#pragma once

#include <vcl/Backend.h>

#include <QPointer>
#include <QWidget>

#include <memory>

class TMemo;

class QtPeer : public ControlPeer {
public:
    ~QtPeer() override;
    HWND handle() override { return reinterpret_cast<HWND>(widget_.data()); }
    QWidget* widget() const { return widget_.data(); }

protected:
    explicit QtPeer(QWidget* widget) : widget_(widget) {}

private:
    QPointer<QWidget> widget_; // null once Qt has deleted it with its window
};

// What every control on a form mirrors: place, visibility, hint and cursor; the kinds add their
// content.
class ChildPeer : public QtPeer {
public:
    ChildPeer(TControl& control, QWidget* widget) : QtPeer(widget), control_(control) {}

    void update(Aspect aspect) override;
    // Reads the whole state into a new widget.
    void mirrorAll();

protected:
    virtual void updateContent(Aspect aspect) = 0;
    TControl& control_;
};

// Tells the backend's TextShown of the control's new text, once its widget shows it.
void TellTextShown(TControl& control);

std::unique_ptr<QtPeer> CreateFormPeer(TCustomForm& form);
// For a control on a window; parent is the widget of that window.
std::unique_ptr<QtPeer> CreateChildPeer(TControl& control, QWidget* parent);
std::unique_ptr<QtPeer> CreateMemoPeer(TMemo& memo, QWidget* parent);
