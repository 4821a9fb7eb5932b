#include "WindowStyle.h"

WindowStyle WindowStyleOf(TBorderStyle borderStyle, TBorderIcons borderIcons)
{
    Qt::WindowFlags flags = Qt::CustomizeWindowHint;
    bool fixedSize = true;
    bool titled = true;
    switch (borderStyle) {
    case bsNone:
        flags = Qt::Window | Qt::FramelessWindowHint;
        titled = false;
        break;
    case bsSingle:
        flags |= Qt::Window;
        break;
    case bsSizeable:
        flags |= Qt::Window;
        fixedSize = false;
        break;
    case bsDialog:
        flags |= Qt::Dialog;
        // A dialog frame has no minimise or maximise box, whatever the icons say.
        borderIcons &= ~static_cast<TBorderIcons>(biMinimize | biMaximize);
        break;
    case bsToolWindow:
        flags |= Qt::Tool;
        borderIcons &= ~static_cast<TBorderIcons>(biMinimize | biMaximize);
        break;
    case bsSizeToolWin:
        flags |= Qt::Tool;
        borderIcons &= ~static_cast<TBorderIcons>(biMinimize | biMaximize);
        fixedSize = false;
        break;
    }
    if (titled) {
        flags |= Qt::WindowTitleHint;
        // The minimise and maximise boxes and the close box come with the system menu.
        if ((borderIcons & biSystemMenu) != 0) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if ((borderIcons & biMinimize) != 0)
                flags |= Qt::WindowMinimizeButtonHint;
            // A window of fixed size has nothing to maximise to.
            if ((borderIcons & biMaximize) != 0 && !fixedSize)
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if ((borderIcons & biHelp) != 0 && (borderIcons & (biMinimize | biMaximize)) == 0)
            flags |= Qt::WindowContextHelpButtonHint;
    }
    return {flags, fixedSize};
}
