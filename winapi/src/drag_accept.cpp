#include "winapi/shell_hooks.h"

#include <shellapi.h>

namespace winapi {
namespace {
DragAcceptHandler& dragAcceptHandler()
{
    static DragAcceptHandler handler;
    return handler;
}
} // namespace

void setDragAcceptHandler(DragAcceptHandler handler) { dragAcceptHandler() = std::move(handler); }

} // namespace winapi

void DragAcceptFiles(HWND window, BOOL accept)
{
    if (winapi::dragAcceptHandler())
        winapi::dragAcceptHandler()(window, accept != FALSE);
}
