#include "WindowStyle.h"

WindowStyle WindowStyleOf(TBorderStyle border, TBorderIcons icons)
{
    WindowStyle styles;
    styles.style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    bool minMax = false; // whether the frame can carry minimise and maximise boxes
    switch (border) {
    case bsNone:
        styles.style |= WS_POPUP;
        return styles;
    case bsSingle:
        styles.style |= WS_OVERLAPPED | WS_CAPTION;
        minMax = true;
        break;
    case bsSizeable:
        styles.style |= WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
        minMax = true;
        break;
    case bsDialog:
        styles.style |= WS_POPUP | WS_CAPTION;
        styles.exStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        if ((icons & biHelp) != 0)
            styles.exStyle |= WS_EX_CONTEXTHELP;
        break;
    case bsToolWindow:
        styles.style |= WS_POPUP | WS_CAPTION;
        styles.exStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        styles.style |= WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        styles.exStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    if ((icons & biSystemMenu) != 0) {
        styles.style |= WS_SYSMENU;
        if (minMax && (icons & biMinimize) != 0)
            styles.style |= WS_MINIMIZEBOX;
        if (minMax && (icons & biMaximize) != 0)
            styles.style |= WS_MAXIMIZEBOX;
    }
    return styles;
}
