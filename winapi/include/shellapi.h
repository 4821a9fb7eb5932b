// Drag-and-drop and shell hand-off calls, backed on Linux by the drop table and the desktop's
// opener.
#pragma once

#include <windows.h>

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size);
void DragAcceptFiles(HWND window, BOOL accept);
void DragFinish(HDROP drop);
HINSTANCE ShellExecuteA(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int showCommand);
