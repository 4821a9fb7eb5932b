#include "vcl/Backend.h"

#include "vcl/Forms.h"
#include "vcl/NoGuiBackend.h"

#ifdef _WIN32
#include "vcl/Win32Backend.h"
#else
#include "winapi/shell_hooks.h"
#endif

namespace {

std::unique_ptr<Backend>& installed()
{
    static std::unique_ptr<Backend> backend;
    return backend;
}

// DragAcceptFiles on Linux reaches the window through its handle.
void connectShellStandIns()
{
#ifndef _WIN32
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    winapi::setDragAcceptHandler([](HWND window, bool accept) {
        if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FromHandle(window)))
            form->intfSetAcceptDrops(accept);
    });
#endif
}

} // namespace

Backend& CurrentBackend()
{
    auto& backend = installed();
    if (!backend) {
#ifdef _WIN32
        backend = CreateWin32Backend();
#else
        connectShellStandIns();
        backend = std::make_unique<NoGuiBackend>();
#endif
    }
    return *backend;
}

void InstallBackend(std::unique_ptr<Backend> backend)
{
    connectShellStandIns();
    installed() = std::move(backend);
    Application->intfRequestPump();
}
