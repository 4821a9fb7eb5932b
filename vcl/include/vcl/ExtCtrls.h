// Images: a picture drawn at the control's top-left corner, unscaled.
#pragma once

#include "vcl/Controls.h"

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner) : TControl(owner) {}
    ControlKind Kind() const override { return ControlKind::Image; }

    const TIcon& Picture() const { return picture_; }
    void SetPicture(TIcon icon);

private:
    TIcon picture_;
};
