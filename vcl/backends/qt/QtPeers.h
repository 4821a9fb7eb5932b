// The peers of the Qt backend: one per kind of control, each owning the widget it mirrors
// the control onto.
#pragma once

#include <vcl/Backend.h>

#include <QPointer>
#include <QWidget>

#include <memory>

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

std::unique_ptr<QtPeer> createFormPeer(TControl& form);
// For a control on a window; parent is the widget of that window.
std::unique_ptr<QtPeer> createChildPeer(TControl& control, QWidget* parent);
