// The tests of every backend on the win32 backend: the user's acts as the messages the system
// sends for them, the windows' places as the system has them.
#include "WindowsApp.h"
#include "backends/BackendDriver.h"

#include <vcl/Win32Backend.h>

namespace {

// What the timer of a modal visit works with, between its ticks.
struct ModalVisit {
    HWND modal = nullptr;
    const std::function<void()>* visit = nullptr;
    bool seen = false;
    int ticks = 0;
};
ModalVisit* current = nullptr;

// Runs the visit once the modal window is up, then closes it with its close box.
void CALLBACK watchModal(HWND, UINT, UINT_PTR timer, DWORD)
{
    ModalVisit& v = *current;
    ++v.ticks;
    if (!v.seen && IsWindowVisible(v.modal)) {
        UpdateWindow(v.modal);
        v.seen = true;
        (*v.visit)();
    }
    if (v.seen || v.ticks > 200) {
        KillTimer(nullptr, timer);
        PostMessageW(v.modal, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
}

class Win32Driver : public BackendDriver {
public:
    // Once for all tests, as the executable's main installs it.
    void setUp() override
    {
        if (InstalledBackend() == nullptr)
            InstallBackend(CreateWin32Backend());
        Application->Initialize();
    }
    void tearDown() override { pump(); }

    bool pumpUntil(const std::function<bool()>& condition) override
    {
        return ::pumpUntil(condition);
    }

    TSize screenSize() override
    {
        return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    TRect frameOnScreen(TCustomForm& form) override
    {
        RECT rect = windowRect(form.Handle);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // As the user drags the frame: the system moves the window, and tells it.
    ScreenPoint moveByUser(TCustomForm& form, int dx, int dy) override
    {
        RECT rect = windowRect(form.Handle);
        SetWindowPos(form.Handle, nullptr, rect.left + dx, rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER);
        pump();
        rect = windowRect(form.Handle);
        return {rect.left, rect.top};
    }

    // The left button pressed and released at the control's centre.
    void click(TControl& control) override
    {
        HWND window = windowOf(control);
        LPARAM centre = MAKELPARAM(control.Width / 2, control.Height / 2);
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        PostMessageW(window, WM_LBUTTONUP, 0, centre);
    }

    void clickIntoModal(TControl& control, TCustomForm& modal,
                        const std::function<void()>& visit) override
    {
        ModalVisit v{modal.Handle, &visit};
        current = &v;
        SetTimer(nullptr, 0, 50, watchModal);
        click(control);
        // The click runs the modal loop inside this pump; the timer ends it.
        ::pumpUntil([&] { return (v.seen || v.ticks > 200) && !IsWindowVisible(v.modal); });
        current = nullptr;
    }

    void closeBox(TCustomForm& form) override
    {
        PostMessageW(form.Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    void dropFile(TCustomForm& form) override
    {
        HGLOBAL drop = makeDrop({L"C:\\probe.snd"});
        PostMessageW(form.Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    }

    bool takesInput(TCustomForm& form) override
    {
        return IsWindowVisible(form.Handle) && IsWindowEnabled(form.Handle);
    }
    bool shownModal(TCustomForm& form) override
    {
        return IsWindowVisible(form.Handle) && GetActiveWindow() == form.Handle;
    }
};

} // namespace

BackendDriver& Driver()
{
    static Win32Driver driver;
    return driver;
}
