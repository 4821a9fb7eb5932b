// Our fonts, colours, texts and icons in Qt's terms.
#pragma once

#include <base/AnsiString.h>
#include <vcl/Graphics.h>

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

QString toQString(const AnsiString& text);
QColor toQColor(TColor color);
// The face the name stands for on this machine, at the font's pixel height and style.
QFont toQFont(const TFont& font);
// The images of an icon file in their order there; none when the bytes are no icon.
std::vector<QImage> iconImages(const std::vector<std::uint8_t>& bytes);
QIcon toQIcon(const std::vector<std::uint8_t>& bytes);
