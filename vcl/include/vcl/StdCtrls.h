// Labels: one line of text that sizes itself to the text and never wraps.
#pragma once

#include "vcl/Controls.h"

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner) : TControl(owner) {}
    ControlKind Kind() const override { return ControlKind::Label; }

    bool GetAutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    void FontChanged() override;
    void Loaded() override { AdjustSize(); }

protected:
    void CaptionChanged() override { AdjustSize(); }

private:
    void AdjustSize();
    bool autoSize_ = true;
};
