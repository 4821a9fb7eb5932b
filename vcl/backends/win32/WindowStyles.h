// Window styles of a form from its border style and border icons.
#pragma once

#include <vcl/Forms.h>

#include <windows.h>

struct WindowStyles {
    DWORD style = 0;
    DWORD exStyle = 0;
};

WindowStyles FormWindowStyles(TBorderStyle border, TBorderIcons icons);
