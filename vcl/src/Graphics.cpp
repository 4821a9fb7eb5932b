#include "vcl/Graphics.h"

TColor ColorToRGB(TColor color)
{
    switch (color) {
    case clWindowText:
        return clBlack;
    case clBtnFace:
        return 0xF0F0F0;
    default:
        return color & 0xFFFFFF;
    }
}
