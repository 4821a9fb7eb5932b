#include "vcl/Win32Backend.h"

#include "Win32.h"

#include <vcl/Forms.h>

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<Win32Backend>(); }

Win32Backend::Win32Backend()
    : instance_(GetModuleHandleA(nullptr)), measuring_(CreateCompatibleDC(nullptr))
{
    RegisterFormWindowClass(instance_);
    RegisterControlWindowClass(instance_);
}

Win32Backend::~Win32Backend() { DeleteDC(measuring_); }

std::unique_ptr<ControlPeer> Win32Backend::createPeer(TControl& control)
{
    if (control.Kind() == ControlKind::Form)
        return CreateFormWindow(*this, static_cast<TCustomForm&>(control));
    return CreateControlWindow(*this, control);
}

TSize Win32Backend::textExtent(const TFont& font, const AnsiString& text)
{
    SelectObject(measuring_, fonts_.get(font));
    TEXTMETRICA metrics{};
    GetTextMetricsA(measuring_, &metrics);
    SIZE size{0, 0};
    if (!text.IsEmpty())
        GetTextExtentPoint32A(measuring_, text.c_str(), text.Length(), &size);
    return {static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
}

TSize Win32Backend::screenSize()
{
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void Win32Backend::processPending()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Application->Terminate();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Backend::waitForMessage()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Win32Backend::showError(const AnsiString& caption, const AnsiString& text)
{
    MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}
