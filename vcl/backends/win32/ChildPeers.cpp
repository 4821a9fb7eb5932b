// Labels, speed buttons and images as child windows that draw themselves. None of them ever
// takes the keyboard focus; a press and release of the left button inside one is a click. The
// later a control comes among its parent's, the higher it lies: a label that runs on under a
// button neither covers it nor takes its clicks.
#include "Peers.h"
#include "Tooltip.h"
#include "WideText.h"

#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

namespace {

class ChildPeer : public ControlPeer {
public:
    ChildPeer(Win32Backend& backend, TControl& control);
    ~ChildPeer() override;

    void update(Aspect aspect) override;
    HWND handle() override { return hwnd_; }

    // For RouteToPeer.
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    TControl& control() { return control_; }
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void paint(HDC dc);
    void loadPicture();
    void setPressed(bool pressed);

    Win32Backend& backend_;
    TControl& control_;
    HWND hwnd_ = nullptr;
    HICON picture_ = nullptr;
    SIZE pictureSize_{0, 0};
    Tooltip tooltip_;
    bool tracking_ = false; // the left button went down here and is still down
    bool pressed_ = false;  // ... and the mouse is inside
};

ChildPeer::ChildPeer(Win32Backend& backend, TControl& control)
    : backend_(backend), control_(control)
{
    TWinControl* parent = control.GetParent();
    if (parent == nullptr || !parent->HandleAllocated())
        return;
    TRect bounds = control.BoundsRect();
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (control.Visible ? WS_VISIBLE : 0) |
                  (control.Enabled ? 0 : WS_DISABLED);
    CreateWindowExW(0, kChildWindowClass, WideOf(control.Caption).c_str(), style, bounds.Left,
                    bounds.Top, bounds.Width, bounds.Height, parent->Handle, nullptr,
                    backend.instance(), this);
    if (hwnd_ == nullptr)
        return;
    // On top of the controls made before it, wherever the system puts a new child window.
    SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    loadPicture();
    tooltip_.set(hwnd_, control.Hint);
}

ChildPeer::~ChildPeer()
{
    if (hwnd_ != nullptr) {
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
        DestroyWindow(hwnd_);
    }
    if (picture_ != nullptr)
        DestroyIcon(picture_);
}

void ChildPeer::loadPicture()
{
    if (control_.Kind() != ControlKind::Image)
        return;
    if (picture_ != nullptr)
        DestroyIcon(picture_);
    picture_ = IconFromFile(static_cast<TImage&>(control_).Picture(), &pictureSize_);
}

void ChildPeer::update(Aspect aspect)
{
    if (hwnd_ == nullptr)
        return;
    switch (aspect) {
    case Aspect::Bounds: {
        TRect bounds = control_.BoundsRect();
        SetWindowPos(hwnd_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
    }
    case Aspect::Text:
        // The window text is what tools that read windows see; the drawing uses the caption.
        SetWindowTextW(hwnd_, WideOf(control_.Caption).c_str());
        break;
    case Aspect::Visible:
        ShowWindow(hwnd_, control_.Visible ? SW_SHOWNA : SW_HIDE);
        return;
    case Aspect::Enabled:
        EnableWindow(hwnd_, control_.Enabled);
        break;
    case Aspect::Picture:
        loadPicture();
        break;
    case Aspect::Hint:
        tooltip_.set(hwnd_, control_.Hint);
        return;
    case Aspect::Font:
    case Aspect::AcceptFiles:
    case Aspect::Modal:
    case Aspect::Cursor:
        break;
    }
    InvalidateRect(hwnd_, nullptr, FALSE);
}

void ChildPeer::paint(HDC dc)
{
    RECT client;
    GetClientRect(hwnd_, &client);
    // Drawn off screen and copied in one go, so that a label that changes quickly does not
    // flicker.
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right > 0 ? client.right : 1,
                                            client.bottom > 0 ? client.bottom : 1);
    HGDIOBJ oldBitmap = SelectObject(buffer, bitmap);

    auto* form = dynamic_cast<TCustomForm*>(control_.GetParent());
    HBRUSH background = CreateSolidBrush(ColorRefOf(form != nullptr ? form->Color : clBtnFace));
    FillRect(buffer, &client, background);
    DeleteObject(background);

    HGDIOBJ oldFont = SelectObject(buffer, backend_.fonts().get(*control_.Font));
    SetBkMode(buffer, TRANSPARENT);
    SetTextColor(buffer,
                 control_.Enabled ? ColorRefOf(control_.Font->Color) : GetSysColor(COLOR_GRAYTEXT));
    std::wstring text = WideOf(control_.Caption);
    auto length = static_cast<int>(text.size());
    switch (control_.Kind()) {
    case ControlKind::Label:
        DrawTextW(buffer, text.c_str(), length, &client,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        break;
    case ControlKind::SpeedButton: {
        DrawFrameControl(buffer, &client, DFC_BUTTON,
                         DFCS_BUTTONPUSH | (pressed_ ? DFCS_PUSHED : 0));
        RECT face = client;
        if (pressed_)
            OffsetRect(&face, 1, 1);
        DrawTextW(buffer, text.c_str(), length, &face,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        break;
    }
    case ControlKind::Image:
        if (picture_ != nullptr)
            DrawIconEx(buffer, 0, 0, picture_, pictureSize_.cx, pictureSize_.cy, 0, nullptr,
                       DI_NORMAL);
        break;
    case ControlKind::Form:
    case ControlKind::Memo:
        break;
    }
    SelectObject(buffer, oldFont);

    BitBlt(dc, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(buffer);
}

void ChildPeer::setPressed(bool pressed)
{
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    if (control_.Kind() == ControlKind::SpeedButton)
        InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT ChildPeer::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        HDC dc = BeginPaint(hwnd_, &paintStruct);
        paint(dc);
        EndPaint(hwnd_, &paintStruct);
        return 0;
    }
    case WM_LBUTTONDOWN:
        SetCapture(hwnd_);
        tracking_ = true;
        setPressed(true);
        return 0;
    case WM_MOUSEMOVE:
        if (tracking_) {
            RECT client;
            GetClientRect(hwnd_, &client);
            POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            setPressed(PtInRect(&client, at) != FALSE);
        }
        return 0;
    case WM_LBUTTONUP: {
        bool click = tracking_ && pressed_;
        tracking_ = false;
        setPressed(false);
        if (GetCapture() == hwnd_)
            ReleaseCapture();
        if (click) {
            UpdateWindow(hwnd_);
            control_.intfClick(); // may open a modal window, or destroy this one
        }
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(backend_.fonts().get(*control_.Font));
    case WM_SETCURSOR:
        if (control_.Cursor == crHandPoint && LOWORD(lParam) == HTCLIENT) {
            SetCursor(LoadCursorA(nullptr, IDC_HAND));
            return TRUE;
        }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        tracking_ = false;
        setPressed(false);
        return 0;
    default:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    }
}

} // namespace

void RegisterChildWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &RouteToPeer<ChildPeer>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kChildWindowClass;
    RegisterClassExW(&windowClass);
}

std::unique_ptr<ControlPeer> CreateChildPeer(Win32Backend& backend, TControl& control)
{
    if (control.Kind() == ControlKind::Memo)
        return CreateMemoPeer(backend, static_cast<TMemo&>(control));
    return std::make_unique<ChildPeer>(backend, control);
}
