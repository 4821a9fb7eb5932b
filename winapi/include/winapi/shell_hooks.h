// Where the Linux stand-in of the shell call meets the tests.
#pragma once

#include <windows.h>

#include <functional>

namespace winapi {

// Replaces what ShellExecuteA does (a test records the call); an empty function restores the
// desktop opener.
using ShellExecuteHandler = std::function<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, int)>;
void setShellExecuteHandler(ShellExecuteHandler handler);

} // namespace winapi
