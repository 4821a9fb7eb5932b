#include "Win32.h"

#include "vcl/Forms.h"
#include "vcl/Win32Backend.h"

namespace {

constexpr LONGLONG kPumpIntervalMs = 4;
constexpr int kMaxStride = 1 << 20;

LONGLONG now()
{
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return counter.QuadPart;
}

} // namespace

std::unique_ptr<Backend> CreateWin32Backend() { return std::make_unique<Win32Backend>(); }

Win32Backend::Win32Backend()
    : instance_(GetModuleHandleA(nullptr)), measuring_(CreateCompatibleDC(nullptr))
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    ticksPerSecond_ = frequency.QuadPart;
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
    adaptStride(now());
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            Application->Terminate();
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    lastPumpEnd_ = now();
    timing_ = true;
}

void Win32Backend::adaptStride(LONGLONG pumpStart)
{
    if (!timing_)
        return;
    LONGLONG elapsed = pumpStart - lastPumpEnd_;
    LONGLONG target = ticksPerSecond_ * kPumpIntervalMs / 1000;
    if (elapsed < target / 2 && stride_ < kMaxStride)
        stride_ *= 2;
    else if (elapsed > target * 2 && stride_ > 1)
        stride_ /= 2;
}

void Win32Backend::waitForMessage()
{
    MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    timing_ = false; // the wait says nothing about how fast ProcessMessages is called
}

void Win32Backend::showError(const AnsiString& caption, const AnsiString& text)
{
    MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}
