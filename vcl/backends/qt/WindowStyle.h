// How a form's border style and border icons become a Qt window's frame.
#pragma once

#include <vcl/Forms.h>

#include <Qt>

struct WindowStyle {
    Qt::WindowFlags flags;
    // The user cannot change the window's size.
    bool fixedSize;
};

WindowStyle WindowStyleOf(TBorderStyle borderStyle, TBorderIcons borderIcons);
