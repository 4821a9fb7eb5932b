#include "Gdi.h"

#include <vector>

FontCache::~FontCache()
{
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
}

HFONT FontCache::get(const TFont& font)
{
    Key key{font.Name.str(), font.Height, font.Charset, font.Style};
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    // The face name is in the ANSI code page, as CreateFontA takes it; Windows puts a font of
    // its choice in place of a face it does not have.
    HFONT made = CreateFontA(font.Height, 0, 0, 0, (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
                             (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
                             (font.Style & fsStrikeOut) != 0, static_cast<DWORD>(font.Charset),
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, font.Name.c_str());
    if (made == nullptr)
        made = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, made);
    return made;
}

COLORREF ColorRefOf(TColor color)
{
    if ((color & 0x80000000u) != 0)
        return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0xFFFFFF;
}

HICON IconFromFile(const TIcon& icon, SIZE* size)
{
    std::span<const std::uint8_t> image = icon.FirstImage();
    if (image.empty())
        return nullptr;
    // CreateIconFromResourceEx takes the bytes as writable.
    std::vector<BYTE> bytes(image.begin(), image.end());
    int width = icon.Width();
    int height = icon.Height();
    HICON made = CreateIconFromResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), TRUE,
                                          0x00030000, width, height, LR_DEFAULTCOLOR);
    if (made != nullptr && size != nullptr)
        *size = SIZE{width, height};
    return made;
}
