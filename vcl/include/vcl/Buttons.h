// Speed buttons: flat buttons worked with the mouse that never take the keyboard focus.
#pragma once

#include "vcl/Controls.h"

class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner) : TControl(owner) {}
    ControlKind Kind() const override { return ControlKind::SpeedButton; }
};
