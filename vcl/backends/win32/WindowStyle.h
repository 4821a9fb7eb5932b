// How a form's border style and border icons become a window's styles.
#pragma once

#include <vcl/Forms.h>

#include <windows.h>

struct WindowStyle {
    DWORD style = 0;
    DWORD exStyle = 0;
};

WindowStyle WindowStyleOf(TBorderStyle border, TBorderIcons icons);
