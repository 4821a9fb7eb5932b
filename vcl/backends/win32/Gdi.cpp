#include "Gdi.h"

#include "WideText.h"

#include <string>
#include <utility>
#include <vector>

namespace {

int CALLBACK noteFace(const LOGFONTW* face, const TEXTMETRICW*, DWORD type, LPARAM found)
{
    auto* faces = reinterpret_cast<std::vector<std::wstring>*>(found);
    // Faces named with '@' are the vertical forms of others.
    if (face->lfFaceName[0] != L'@' && (type & TRUETYPE_FONTTYPE) != 0)
        faces->push_back(face->lfFaceName);
    return 1;
}

// The installed faces that have the charset, or only the named one if it is among them.
std::vector<std::wstring> facesWith(BYTE charset, const std::wstring& name)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    name.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    std::vector<std::wstring> faces;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

// The named face where it is installed with the charset; else the first face that has the
// charset, so that the text shows in real glyphs rather than in a face without them; else the
// system's default face for any charset.
std::pair<std::wstring, BYTE> faceToUse(const std::wstring& name, BYTE charset)
{
    if (name.empty() || name.size() >= LF_FACESIZE || !facesWith(charset, name).empty())
        return {name, charset};
    std::vector<std::wstring> others = facesWith(charset, L"");
    if (!others.empty())
        return {others.front(), charset};
    return {name, DEFAULT_CHARSET};
}

} // namespace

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
    auto [face, charset] = faceToUse(WideOf(font.Name), static_cast<BYTE>(font.Charset));
    HFONT made = CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
                             (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
                             (font.Style & fsStrikeOut) != 0, charset, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                             face.c_str());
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
