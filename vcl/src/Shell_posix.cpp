#include "Shell.h"

#include "vcl/Forms.h"

#include <winapi/shell_hooks.h>

// DragAcceptFiles reaches the form through its window handle.
void ConnectShell()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    winapi::setDragAcceptHandler([](HWND window, bool accept) {
        if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FromHandle(window)))
            form->intfSetAcceptDrops(accept);
    });
}
