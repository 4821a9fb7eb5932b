// The win32 backend's parts: the backend itself and the two kinds of native window that mirror
// the core's controls, a top-level window per form and a child window per control on it.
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

    HINSTANCE instance() const { return instance_; }
    FontCache& fonts() { return fonts_; }

private:
    HINSTANCE instance_;
    HDC measuring_;
    FontCache fonts_;
};

// The window procedure of a class whose windows each mirror one Window object: the object comes
// as CreateWindowEx's parameter, is kept in the window's user data and gets every message.
template <class Window>
LRESULT CALLBACK RouteToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* window =
            static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->attach(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto* window = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return window->onMessage(message, wParam, lParam);
}

inline constexpr const wchar_t* kFormWindowClass = L"PcmExtractorForm";
inline constexpr const wchar_t* kControlWindowClass = L"PcmExtractorControl";

void RegisterFormWindowClass(HINSTANCE instance);
void RegisterControlWindowClass(HINSTANCE instance);
std::unique_ptr<ControlPeer> CreateFormWindow(Win32Backend& backend, TCustomForm& form);
std::unique_ptr<ControlPeer> CreateControlWindow(Win32Backend& backend, TControl& control);
std::unique_ptr<ControlPeer> CreateEditWindow(Win32Backend& backend, TMemo& memo);
