// Memos as the system's multi-line edit controls: the user selects and copies their text with
// the mouse and the keys; a read-only one cannot be changed.
#include "Peers.h"
#include "WideText.h"

#include <vcl/StdCtrls.h>

#include <string>

namespace {

// The edit control breaks lines at "\r\n".
std::wstring windowsLines(const std::wstring& text)
{
    std::wstring lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r'))
            lines += L'\r';
        lines += text[i];
    }
    return lines;
}

class MemoPeer : public ControlPeer {
public:
    MemoPeer(Win32Backend& backend, TMemo& memo) : backend_(backend), memo_(memo)
    {
        TWinControl* parent = memo.GetParent();
        if (parent == nullptr || !parent->HandleAllocated())
            return;
        TScrollStyle bars = memo.GetScrollBars();
        DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                      ES_AUTOHSCROLL | ES_NOHIDESEL | (memo.GetReadOnly() ? ES_READONLY : 0) |
                      (bars == ssVertical || bars == ssBoth ? WS_VSCROLL : 0) |
                      (bars == ssHorizontal || bars == ssBoth ? WS_HSCROLL : 0) |
                      (memo.Visible ? WS_VISIBLE : 0) | (memo.Enabled ? 0 : WS_DISABLED);
        TRect bounds = memo.BoundsRect();
        hwnd_ = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr, style, bounds.Left, bounds.Top,
                                bounds.Width, bounds.Height, parent->Handle, nullptr,
                                backend.instance(), nullptr);
        if (hwnd_ == nullptr)
            return;
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        update(Aspect::Font);
        update(Aspect::Text);
    }
    ~MemoPeer() override
    {
        if (hwnd_ != nullptr)
            DestroyWindow(hwnd_);
    }

    HWND handle() override { return hwnd_; }

    void update(Aspect aspect) override
    {
        if (hwnd_ == nullptr)
            return;
        switch (aspect) {
        case Aspect::Bounds: {
            TRect bounds = memo_.BoundsRect();
            SetWindowPos(hwnd_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        case Aspect::Text:
            SetWindowTextW(hwnd_, windowsLines(WideOf(memo_.Caption)).c_str());
            break;
        case Aspect::Font:
            SendMessageW(hwnd_, WM_SETFONT,
                         reinterpret_cast<WPARAM>(backend_.fonts().get(*memo_.Font)), TRUE);
            break;
        case Aspect::Visible:
            ShowWindow(hwnd_, memo_.Visible ? SW_SHOWNA : SW_HIDE);
            break;
        case Aspect::Enabled:
            EnableWindow(hwnd_, memo_.Enabled);
            break;
        case Aspect::Picture:
        case Aspect::AcceptFiles:
        case Aspect::Modal:
        case Aspect::Hint:
        case Aspect::Cursor:
            break;
        }
    }

private:
    Win32Backend& backend_;
    TMemo& memo_;
    HWND hwnd_ = nullptr;
};

} // namespace

std::unique_ptr<ControlPeer> CreateMemoPeer(Win32Backend& backend, TMemo& memo)
{
    return std::make_unique<MemoPeer>(backend, memo);
}
