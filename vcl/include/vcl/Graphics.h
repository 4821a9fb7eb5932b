// Fonts, colours and icons: plain values that the backends draw with.
#pragma once

#include "vcl/IconFile.h"

#include <base/AnsiString.h>

#include <cstdint>
#include <span>
#include <vector>

using TColor = std::uint32_t; // 0x00BBGGRR

constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWindowText = 0x80000008; // the system's window text colour
constexpr TColor clBtnFace = 0x8000000F;    // the system's face colour of buttons and dialogs
constexpr TColor clWindow = 0x80000005;     // the system's colour of text boxes

// The concrete colour a system colour stands for on a backend without a theme.
TColor ColorToRGB(TColor color);

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

constexpr int DEFAULT_CHARSET = 1;
constexpr int SHIFTJIS_CHARSET = 128;

struct TFont {
    AnsiString Name = "MS Sans Serif";
    int Height = -11; // negative: the character height in pixels
    int Charset = DEFAULT_CHARSET;
    TColor Color = clWindowText;
    TFontStyles Style = 0;

    int PixelHeight() const { return Height < 0 ? -Height : Height; }
    friend bool operator==(const TFont&, const TFont&) = default;
};

// An icon as the bytes of an icon file; empty when no icon is set.
struct TIcon {
    std::vector<std::uint8_t> Data;

    bool Empty() const { return Data.empty(); }
    // The size of the first image in pixels; 0 when empty.
    int Width() const;
    int Height() const;
    // The first image (bitmap header, palette, colour bits and mask), as an icon resource holds
    // it; empty when Data is not an icon file.
    std::span<const std::uint8_t> FirstImage() const;
};
