#include "vcl/Backend.h"
#include "vcl/Buttons.h"
#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

#include <algorithm>
#include <set>

namespace {
std::set<TWinControl*>& liveWinControls()
{
    static std::set<TWinControl*> controls;
    return controls;
}
} // namespace

TControl::TControl(TComponent* owner) : TComponent(owner), Font(new TFont), font_(Font) {}

TControl::~TControl()
{
    DestroyPeer();
    SetParent(nullptr);
}

void TControl::Changed(Aspect aspect)
{
    if (peer_)
        peer_->update(aspect);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    TRect next{left, top, width, height};
    if (next == bounds_)
        return;
    bounds_ = next;
    Changed(Aspect::Bounds);
}

void TControl::SetCaption(const AnsiString& value)
{
    if (value == caption_)
        return;
    caption_ = value;
    CaptionChanged();
    Changed(Aspect::Text);
}

void TControl::SetVisible(const bool& value)
{
    if (value == visible_)
        return;
    visible_ = value;
    Changed(Aspect::Visible);
}

void TControl::SetEnabled(const bool& value)
{
    if (value == enabled_)
        return;
    enabled_ = value;
    Changed(Aspect::Enabled);
}

void TControl::SetHint(const AnsiString& value)
{
    if (value == hint_)
        return;
    hint_ = value;
    Changed(Aspect::Hint);
}

void TControl::SetCursor(const TCursor& value)
{
    if (value == cursor_)
        return;
    cursor_ = value;
    Changed(Aspect::Cursor);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent_ != nullptr) {
        DestroyPeer();
        auto& siblings = parent_->controls_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->controls_.push_back(this);
        if (parentFont_)
            *Font = *parent_->Font;
        FontChanged();
        if (parent_->Peer() != nullptr)
            CreatePeer();
    }
}

void TControl::SetParentFont(bool value)
{
    parentFont_ = value;
    if (parentFont_ && parent_ != nullptr) {
        *Font = *parent_->Font;
        FontChanged();
    }
}

void TControl::FontChanged() { Changed(Aspect::Font); }

void TControl::CreatePeer()
{
    if (!peer_)
        peer_ = CurrentBackend().createPeer(*this);
}

void TControl::DestroyPeer() { peer_.reset(); }

void TControl::intfClick() { Click(); }

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) { liveWinControls().insert(this); }

TWinControl::~TWinControl()
{
    liveWinControls().erase(this);
    while (!controls_.empty())
        controls_.back()->SetParent(nullptr);
    DestroyPeer();
}

HWND TWinControl::GetHandle()
{
    CreatePeer();
    return Peer()->handle();
}

TWinControl* TWinControl::FromHandle(HWND handle)
{
    for (TWinControl* control : liveWinControls())
        if (control->HandleAllocated() && control->Peer()->handle() == handle)
            return control;
    return nullptr;
}

TControl* TWinControl::ControlAtPos(int x, int y) const
{
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TRect r = (*it)->BoundsRect();
        if ((*it)->Visible && x >= r.Left && x < r.Left + r.Width && y >= r.Top &&
            y < r.Top + r.Height)
            return *it;
    }
    return nullptr;
}

void TWinControl::DefaultHandler(TMessage& message)
{
    if (ControlPeer* peer = Peer())
        peer->defaultHandler(message);
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* child : controls_) {
        if (child->parentFont_) {
            *child->Font = *Font;
            child->FontChanged();
        }
    }
}

void TWinControl::DestroyPeers()
{
    std::unique_ptr<ControlPeer> own = std::move(peer_);
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        if (auto* container = dynamic_cast<TWinControl*>(*it))
            container->DestroyPeers();
        else
            (*it)->DestroyPeer();
    }
    own.reset();
}

void TWinControl::CreatePeer()
{
    if (Peer() != nullptr)
        return;
    TControl::CreatePeer();
    for (TControl* child : controls_)
        child->CreatePeer();
}

void TLabel::SetAutoSize(bool value)
{
    autoSize_ = value;
    AdjustSize();
}

void TLabel::FontChanged()
{
    AdjustSize();
    TControl::FontChanged();
}

void TLabel::AdjustSize()
{
    if (!autoSize_)
        return;
    TSize extent = CurrentBackend().textExtent(*Font, Caption);
    SetBounds(Left, Top, extent.cx, extent.cy);
}

void TMemo::SetReadOnly(bool value) { readOnly_ = value; }

void TMemo::SetScrollBars(TScrollStyle value) { scrollBars_ = value; }

void TImage::SetPicture(TIcon icon)
{
    picture_ = std::move(icon);
    Changed(Aspect::Picture);
}
