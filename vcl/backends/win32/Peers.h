// The win32 backend's parts: the backend itself, the window procedure through which every
// message of its windows reaches the core, and the peers that mirror the core's controls: a
// top-level window per form, a child window per control on it, an edit control per memo.
#pragma once

#include "Gdi.h"

#include <vcl/Backend.h>

#include <windows.h>

class TCustomForm;
class TMemo;

class Win32Backend : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;

    std::unique_ptr<ControlPeer> createPeer(TControl& control) override;
    TSize textExtent(const TFont& font, const AnsiString& text) override;
    TSize screenSize() override;
    void processPending() override;
    void waitForMessage() override;
    void showError(const AnsiString& caption, const AnsiString& text) override;
    // Through the shell, ShellExecuteA.
    bool openDocument(const AnsiString& document) override;

    HINSTANCE instance() const { return instance_; }
    FontCache& fonts() { return fonts_; }

private:
    HINSTANCE instance_;
    HDC measuring_;
    FontCache fonts_;
};

// The window procedure of a class whose windows each mirror one Peer: the peer comes as
// CreateWindowEx's parameter, is kept in the window's user data and gets every message, as an
// event for its control (DeliverEvent), so that nothing the core raises passes through the
// system's code.
template <class Peer>
LRESULT CALLBACK RouteToPeer(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* peer = static_cast<Peer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        peer->attach(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(peer));
    }
    auto* peer = reinterpret_cast<Peer*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (peer == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    LRESULT result = 0;
    DeliverEvent(&peer->control(), [&] { result = peer->onMessage(message, wParam, lParam); });
    return result;
}

inline constexpr const wchar_t* kFormWindowClass = L"PcmExtractorForm";
inline constexpr const wchar_t* kChildWindowClass = L"PcmExtractorControl";

void RegisterFormWindowClass(HINSTANCE instance);
void RegisterChildWindowClass(HINSTANCE instance);
std::unique_ptr<ControlPeer> CreateFormPeer(Win32Backend& backend, TCustomForm& form);
// For a control on a form whose peer exists.
std::unique_ptr<ControlPeer> CreateChildPeer(Win32Backend& backend, TControl& control);
std::unique_ptr<ControlPeer> CreateMemoPeer(Win32Backend& backend, TMemo& memo);
