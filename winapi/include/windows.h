// The few Windows types and constants the class library and the entry point use, for builds
// without the Windows API.
#pragma once

#include <cstdint>

#define WINAPI
#define CALLBACK

typedef int BOOL;
typedef unsigned int UINT;
typedef std::uint32_t DWORD;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef std::uintptr_t WPARAM;
typedef std::intptr_t LPARAM;
typedef std::intptr_t LRESULT;

typedef struct HWND__* HWND;
typedef struct HINSTANCE__* HINSTANCE;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

#define WM_NULL 0x0000
#define WM_CLOSE 0x0010
#define WM_ENDSESSION 0x0016

#define SW_SHOWNORMAL 1

// The GUI entry point; on Linux the window program's main calls it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
