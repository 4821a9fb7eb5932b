// The shell's hand-off of a text to the program registered for it, backed on Linux by the
// desktop's opener.
#pragma once

#include <windows.h>

HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int showCommand);
