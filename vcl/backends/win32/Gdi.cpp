#include "Gdi.h"

#include "WideText.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

struct FoundFace {
    std::wstring name;
    bool fixedPitch;
};

int CALLBACK noteFace(const LOGFONTW* face, const TEXTMETRICW* metrics, DWORD type, LPARAM found)
{
    auto* faces = reinterpret_cast<std::vector<FoundFace>*>(found);
    // Faces named with '@' are the vertical forms of others. TMPF_FIXED_PITCH set means a
    // variable pitch.
    if (face->lfFaceName[0] != L'@' && (type & TRUETYPE_FONTTYPE) != 0)
        faces->push_back({face->lfFaceName, (metrics->tmPitchAndFamily & TMPF_FIXED_PITCH) == 0});
    return 1;
}

// The installed faces that have the charset, or only the named one if it is among them.
std::vector<FoundFace> facesWith(BYTE charset, const std::wstring& name)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    name.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    std::vector<FoundFace> faces;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFace, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    return faces;
}

// The Japanese faces the form descriptions name, with their pitch: where one is missing, a face
// of that pitch stands in.
bool fixedPitchFace(const std::wstring& name)
{
    return name == L"\xFF2D\xFF33 \x30B4\x30B7\x30C3\x30AF" ||
           name == L"MS Gothic"; // ＭＳ ゴシック
}

// Whether half-width text in the face at the height is no wider than the forms are laid out for:
// half the height a character.
bool halfWidthFits(const std::wstring& face, BYTE charset, int height)
{
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, charset,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (font == nullptr)
        return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    static const wchar_t kSample[] = L"FileName :OutFile  :0123456789.snd";
    int length = static_cast<int>(std::size(kSample)) - 1;
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, kSample, length, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    int pixels = height < 0 ? -height : height;
    return extent.cx > 0 && 2 * extent.cx <= length * pixels;
}

// The named face where it is installed with the charset; else a face that has the charset, so
// that the text shows in real glyphs rather than in a face without them: of the named face's
// pitch and as narrow as the layout if there is one, else the first; else the system's default
// face for any charset.
std::pair<std::wstring, BYTE> faceToUse(const std::wstring& name, BYTE charset, int height)
{
    if (name.empty() || name.size() >= LF_FACESIZE || !facesWith(charset, name).empty())
        return {name, charset};
    std::vector<FoundFace> others = facesWith(charset, L"");
    if (others.empty())
        return {name, DEFAULT_CHARSET};
    bool fixed = fixedPitchFace(name);
    for (bool samePitch : {true, false})
        for (const FoundFace& face : others)
            if ((face.fixedPitch == fixed) == samePitch &&
                halfWidthFits(face.name, charset, height))
                return {face.name, charset};
    return {others.front().name, charset};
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
    auto [face, charset] =
        faceToUse(WideOf(font.Name), static_cast<BYTE>(font.Charset), font.Height);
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
