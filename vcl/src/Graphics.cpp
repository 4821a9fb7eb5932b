#include "vcl/Graphics.h"

TColor ColorToRGB(TColor color)
{
    switch (color) {
    case clWindowText:
        return clBlack;
    case clBtnFace:
        return 0xF0F0F0;
    case clWindow:
        return 0xFFFFFF;
    default:
        return color & 0xFFFFFF;
    }
}

int TIcon::Width() const
{
    std::optional<IconFile> file = IconFile::Read(Data);
    return file ? file->Width(0) : 0;
}

int TIcon::Height() const
{
    std::optional<IconFile> file = IconFile::Read(Data);
    return file ? file->Height(0) : 0;
}

std::span<const std::uint8_t> TIcon::FirstImage() const
{
    std::optional<IconFile> file = IconFile::Read(Data);
    return file ? file->Image(0) : std::span<const std::uint8_t>{};
}
