// Labels: one line of text that sizes itself to the text and never wraps. Memos: lines of text
// in a box with scroll bars.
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

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

// Lines of text, separated by "\n", that the user can select and copy, and edit unless the memo
// is read-only; lines are never wrapped. The text is the caption. ReadOnly and ScrollBars are read
// when the peer is made.
class TMemo : public TControl {
    AnsiString GetText() const { return Caption; }
    void SetText(const AnsiString& value) { Caption = value; }

public:
    explicit TMemo(TComponent* owner) : TControl(owner) {}
    ControlKind Kind() const override { return ControlKind::Memo; }

    Property<AnsiString, TMemo, &TMemo::GetText, &TMemo::SetText> Text{this};
    bool GetReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);
    TScrollStyle GetScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle value);

private:
    bool readOnly_ = false;
    TScrollStyle scrollBars_ = ssNone;
};
