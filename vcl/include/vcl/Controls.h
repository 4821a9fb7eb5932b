// Controls: the state every control keeps, and the window messages that reach them.
#pragma once

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "vcl/Property.h"
#include "vcl/Types.h"

#include <windows.h>

#include <memory>

using Cardinal = std::uint32_t;

// A window message as a form's Dispatch receives it.
struct TMessage {
    Cardinal Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

class ControlPeer;
class TWinControl;

enum class ControlKind { Form, Label, SpeedButton, Image, Memo };

// What changed on a control, for its peer to mirror.
enum class Aspect {
    Bounds,
    Text,
    Visible,
    Enabled,
    Font,
    Picture,
    AcceptFiles,
    Modal,
    Hint,
    Cursor,
};

// The mouse pointer over a control.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crHandPoint = -21;

class TControl : public TComponent {
    int GetLeft() const { return bounds_.Left; }
    int GetTop() const { return bounds_.Top; }
    int GetWidth() const { return bounds_.Width; }
    int GetHeight() const { return bounds_.Height; }
    void SetLeft(const int& value) { SetBounds(value, bounds_.Top, bounds_.Width, bounds_.Height); }
    void SetTop(const int& value) { SetBounds(bounds_.Left, value, bounds_.Width, bounds_.Height); }
    void SetWidth(const int& value) { SetBounds(bounds_.Left, bounds_.Top, value, bounds_.Height); }
    void SetHeight(const int& value) { SetBounds(bounds_.Left, bounds_.Top, bounds_.Width, value); }
    AnsiString GetCaption() const { return caption_; }
    void SetCaption(const AnsiString& value);
    bool GetVisible() const { return visible_; }
    void SetVisible(const bool& value);
    bool GetEnabled() const { return enabled_; }
    void SetEnabled(const bool& value);
    AnsiString GetHint() const { return hint_; }
    void SetHint(const AnsiString& value);
    TCursor GetCursor() const { return cursor_; }
    void SetCursor(const TCursor& value);

public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    Property<int, TControl, &TControl::GetLeft, &TControl::SetLeft> Left{this};
    Property<int, TControl, &TControl::GetTop, &TControl::SetTop> Top{this};
    Property<int, TControl, &TControl::GetWidth, &TControl::SetWidth> Width{this};
    Property<int, TControl, &TControl::GetHeight, &TControl::SetHeight> Height{this};
    Property<AnsiString, TControl, &TControl::GetCaption, &TControl::SetCaption> Caption{this};
    Property<bool, TControl, &TControl::GetVisible, &TControl::SetVisible> Visible{this};
    Property<bool, TControl, &TControl::GetEnabled, &TControl::SetEnabled> Enabled{this};
    // Shown beside the mouse pointer when it rests on the control; none when empty.
    Property<AnsiString, TControl, &TControl::GetHint, &TControl::SetHint> Hint{this};
    Property<TCursor, TControl, &TControl::GetCursor, &TControl::SetCursor> Cursor{this};

    TFont* const Font;
    TNotifyEvent OnClick;

    virtual ControlKind Kind() const = 0;
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return bounds_; }

    TWinControl* GetParent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);
    bool GetParentFont() const { return parentFont_; }
    void SetParentFont(bool value);
    // Call after changing Font's fields; children that take the parent's font follow.
    virtual void FontChanged();

    ControlPeer* Peer() const { return peer_.get(); }
    // Creates the native side of this control (and, for a container, of its children) when the
    // parent has one. Called by the library; harmless when the peer already exists.
    virtual void CreatePeer();

    // Called by the form reader once all of the control's stored properties are set.
    virtual void Loaded() {}

    // From the backend: the user clicked the control.
    void intfClick();

protected:
    virtual void Click();
    virtual void CaptionChanged() {}
    void Changed(Aspect aspect);
    void DestroyPeer();

private:
    friend class TWinControl;

    std::unique_ptr<TFont> font_;
    std::unique_ptr<ControlPeer> peer_;
    TWinControl* parent_ = nullptr;
    TRect bounds_;
    AnsiString caption_;
    AnsiString hint_;
    TCursor cursor_ = crDefault;
    bool visible_ = true;
    bool enabled_ = true;
    bool parentFont_ = true;
};

// A control that can hold others and has a window handle.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The native window, created (hidden) the first time it is asked for.
    HWND GetHandle();
    bool HandleAllocated() const { return Peer() != nullptr; }
    ReadOnlyProperty<HWND, TWinControl, &TWinControl::GetHandle> Handle{this};

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_[static_cast<std::size_t>(index)]; }
    // The visible child at the point of the client area, or null: the later a child comes, the
    // higher it lies, so the last one there.
    TControl* ControlAtPos(int x, int y) const;

    void FontChanged() override;
    void CreatePeer() override;
    // The window system's own handling of a message no handler took; nothing without a handle.
    virtual void DefaultHandler(TMessage& message);

    // The control whose window handle this is, or null.
    static TWinControl* FromHandle(HWND handle);

protected:
    // Destroys the native side of this control and of everything on it, the children's first,
    // with this control's own peer taken from it beforehand: what the window system says while
    // the children's windows go no longer reaches this control. A form calls it as it begins to
    // be destroyed, while it is still whole.
    void DestroyPeers();

private:
    friend class TControl;
    std::vector<TControl*> controls_;
};
