// GDI objects for the core's plain values: fonts, colours and icons.
#pragma once

#include <vcl/Graphics.h>

#include <windows.h>

#include <map>
#include <tuple>

// One GDI font per distinct face, height, charset and style, kept until the cache goes.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

    HFONT get(const TFont& font);

private:
    using Key = std::tuple<std::string, int, int, unsigned>;
    std::map<Key, HFONT> fonts_;
};

COLORREF ColorRefOf(TColor color);
// The first image of an icon file as an icon; null for data that is not an icon file.
HICON IconFromFile(const TIcon& icon, SIZE* size);
