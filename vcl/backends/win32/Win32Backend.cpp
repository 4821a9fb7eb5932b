#include "vcl/Win32Backend.h"

#include "Peers.h"
#include "WideText.h"

#include <vcl/Forms.h>

#include <commctrl.h>
#include <shellapi.h>

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<Win32Backend>(); }

Win32Backend::Win32Backend()
    : instance_(GetModuleHandleW(nullptr)), measuring_(CreateCompatibleDC(nullptr))
{
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    RegisterFormWindowClass(instance_);
    RegisterChildWindowClass(instance_);
}

Win32Backend::~Win32Backend() { DeleteDC(measuring_); }

std::unique_ptr<ControlPeer> Win32Backend::createPeer(TControl& control)
{
    if (control.Kind() == ControlKind::Form)
        return CreateFormPeer(*this, static_cast<TCustomForm&>(control));
    return CreateChildPeer(*this, control);
}

TSize Win32Backend::textExtent(const TFont& font, const AnsiString& text)
{
    SelectObject(measuring_, fonts_.get(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(measuring_, &metrics);
    SIZE size{0, 0};
    std::wstring wide = WideOf(text);
    if (!wide.empty())
        GetTextExtentPoint32W(measuring_, wide.c_str(), static_cast<int>(wide.size()), &size);
    return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

TSize Win32Backend::screenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Win32Backend::processPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Application->Terminate();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32Backend::waitForMessage()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Backend::showError(const AnsiString& caption, const AnsiString& text)
{
    MessageBoxW(GetActiveWindow(), WideOf(text).c_str(), WideOf(caption).c_str(),
                MB_OK | MB_ICONERROR);
}

bool Win32Backend::openDocument(const AnsiString& document)
{
    HINSTANCE result = ShellExecuteA(nullptr, nullptr, document.c_str(), nullptr, nullptr, SW_HIDE);
    return reinterpret_cast<INT_PTR>(result) > 32;
}
