// Where the Linux stand-ins of the shell calls meet the class library and the tests.
#pragma once

#include <windows.h>

#include <functional>

namespace winapi {

// Called by DragAcceptFiles; the class library installs one that reaches the window's backend.
using DragAcceptHandler = std::function<void(HWND window, bool accept)>;
void setDragAcceptHandler(DragAcceptHandler handler);

// Replaces what ShellExecuteA does (a test records the call); an empty function restores the
// desktop opener.
using ShellExecuteHandler = std::function<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, int)>;
void setShellExecuteHandler(ShellExecuteHandler handler);

} // namespace winapi
