// A form as a top-level window. Every message but a drop goes to the form's Dispatch as a
// TMessage; what the form leaves to the default handling comes back to defaultHandler, the
// default window procedure. A drop is read here and goes to the form as its list of items.
#include "Peers.h"
#include "WideText.h"
#include "WindowStyle.h"

#include <vcl/Forms.h>

#include <shellapi.h>

#include <vector>

namespace {

// The items of a shell drop, read with the wide calls; the drop is released.
std::vector<TDroppedItem> takeDrop(HDROP drop)
{
    std::vector<TDroppedItem> items;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT index = 0; index < count; ++index) {
        std::wstring name(DragQueryFileW(drop, index, nullptr, 0), L'\0');
        name.resize(DragQueryFileW(drop, index, name.data(), static_cast<UINT>(name.size() + 1)));
        // No file has an empty name: nothing to convert and nothing to tell.
        if (name.empty())
            continue;
        TDroppedItem item;
        if (!AnsiNameOf(name, item.Path))
            item.Refusal = TDropRefusal::NameNotInCodePage;
        items.push_back(std::move(item));
    }
    DragFinish(drop);
    return items;
}

class FormPeer : public ControlPeer {
public:
    FormPeer(Win32Backend& backend, TCustomForm& form);
    ~FormPeer() override;

    void update(Aspect aspect) override;
    HWND handle() override { return hwnd_; }
    TFrameMargins frame() override;
    void defaultHandler(TMessage& message) override;

    // For RouteToPeer.
    void attach(HWND hwnd) { hwnd_ = hwnd; }
    TControl& control() { return form_; }
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    SIZE outerSize() const;
    void place();
    void show(bool visible);
    void paintBackground(HDC dc);
    // The keys work the list of a window that has one.
    void focusFirstMemo();

    TCustomForm& form_;
    HWND hwnd_ = nullptr;
    WindowStyle styles_;
    HICON icon_ = nullptr;
};

FormPeer::FormPeer(Win32Backend& backend, TCustomForm& form)
    : form_(form), styles_(WindowStyleOf(form.BorderStyle, form.BorderIcons))
{
    // Every other form belongs to the main one: it stays above it and has no task-bar button.
    HWND owner = nullptr;
    TCustomForm* main = Application->MainForm();
    if (main != nullptr && main != &form && main->HandleAllocated())
        owner = main->Handle;
    SIZE size = outerSize();
    TRect bounds = form.BoundsRect();
    CreateWindowExW(styles_.exStyle, kFormWindowClass, WideOf(form.Caption).c_str(), styles_.style,
                    bounds.Left, bounds.Top, size.cx, size.cy, owner, nullptr, backend.instance(),
                    this);
    // Without an icon the window shows its class's, MAINICON.
    const TIcon& icon = form.WindowIcon();
    if (!icon.Empty()) {
        icon_ = IconFromFile(icon, nullptr);
        if (icon_ != nullptr) {
            SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
            SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
        }
    }
    DragAcceptFiles(hwnd_, form.AcceptFiles);
    EnableWindow(hwnd_, form.Enabled);
    if (form.Visible)
        show(true);
}

FormPeer::~FormPeer()
{
    // The form is being destroyed: nothing may reach it any more.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
    if (icon_ != nullptr)
        DestroyIcon(icon_);
}

SIZE FormPeer::outerSize() const
{
    RECT rect{0, 0, form_.ClientWidth, form_.ClientHeight};
    AdjustWindowRectEx(&rect, styles_.style, FALSE, styles_.exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

TFrameMargins FormPeer::frame()
{
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectEx(&rect, styles_.style, FALSE, styles_.exStyle);
    return {static_cast<int>(-rect.left), static_cast<int>(-rect.top), static_cast<int>(rect.right),
            static_cast<int>(rect.bottom)};
}

void FormPeer::place()
{
    TRect bounds = form_.BoundsRect();
    SIZE size = outerSize();
    RECT now;
    GetWindowRect(hwnd_, &now);
    if (now.left == bounds.Left && now.top == bounds.Top && now.right - now.left == size.cx &&
        now.bottom - now.top == size.cy)
        return;
    SetWindowPos(hwnd_, nullptr, bounds.Left, bounds.Top, size.cx, size.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::show(bool visible)
{
    ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
    if (visible)
        UpdateWindow(hwnd_);
}

void FormPeer::update(Aspect aspect)
{
    switch (aspect) {
    case Aspect::Bounds:
        place();
        break;
    case Aspect::Text:
        SetWindowTextW(hwnd_, WideOf(form_.Caption).c_str());
        break;
    case Aspect::Visible:
        show(form_.Visible);
        break;
    case Aspect::Enabled:
        EnableWindow(hwnd_, form_.Enabled);
        break;
    case Aspect::Modal:
        if (form_.Modal()) {
            SetForegroundWindow(hwnd_);
            SetActiveWindow(hwnd_);
            focusFirstMemo();
        }
        break;
    case Aspect::AcceptFiles:
        DragAcceptFiles(hwnd_, form_.AcceptFiles);
        break;
    case Aspect::Font:
    case Aspect::Picture:
    case Aspect::Hint:
    case Aspect::Cursor:
        break;
    }
}

void FormPeer::focusFirstMemo()
{
    for (int i = 0; i < form_.ControlCount(); ++i) {
        TControl* control = form_.Controls(i);
        if (control->Kind() == ControlKind::Memo && control->Peer() != nullptr) {
            SetFocus(control->Peer()->handle());
            return;
        }
    }
}

void FormPeer::paintBackground(HDC dc)
{
    RECT client;
    GetClientRect(hwnd_, &client);
    HBRUSH brush = CreateSolidBrush(ColorRefOf(form_.Color));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
}

void FormPeer::defaultHandler(TMessage& message)
{
    message.Result = DefWindowProcW(hwnd_, message.Msg, message.WParam, message.LParam);
}

LRESULT FormPeer::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // While CreateWindowEx runs, the form does not know this window yet; once the form has begun
    // to go, it knows it no more (what the children's windows send as they go).
    if (form_.Peer() != this)
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    switch (message) {
    case WM_CLOSE:
        form_.intfCloseRequest();
        return 0;
    case WM_DROPFILES:
        form_.intfDropFiles(takeDrop(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_ERASEBKGND:
        paintBackground(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_MOVE:
        if (!IsIconic(hwnd_)) {
            RECT outer;
            GetWindowRect(hwnd_, &outer);
            form_.intfMoved(outer.left, outer.top);
        }
        break;
    default:
        break;
    }
    TMessage record;
    record.Msg = message;
    record.WParam = wParam;
    record.LParam = lParam;
    form_.intfDispatch(record);
    return record.Result;
}

} // namespace

void RegisterFormWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &RouteToPeer<FormPeer>;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                   GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.lpszClassName = kFormWindowClass;
    RegisterClassExW(&windowClass);
}

std::unique_ptr<ControlPeer> CreateFormPeer(Win32Backend& backend, TCustomForm& form)
{
    return std::make_unique<FormPeer>(backend, form);
}
