// The texts of the windows in real glyphs, whichever of the forms' faces the system has: run in a
// prefix with the Japanese faces mapped (the face is kept) and in one without (another is used).
#include "WindowsApp.h"

#include <vector>

namespace {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;
    bool operator==(const Pixels&) const = default;
    int inkAgainst(COLORREF ground) const
    {
        int ink = 0;
        for (COLORREF colour : colours)
            ink += colour != ground;
        return ink;
    }
};

Pixels pixelsOf(HDC dc, int width, int height)
{
    Pixels pixels{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.colours.push_back(GetPixel(dc, x, y));
    return pixels;
}

std::wstring wide(const AnsiString& text)
{
    std::wstring out(static_cast<std::size_t>(text.Length()), L'\0');
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), text.Length(), out.data(),
                                     static_cast<int>(out.size()));
    out.resize(static_cast<std::size_t>(length));
    return out;
}

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found)
{
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool installedWithCharset(const std::wstring& face, BYTE charset)
{
    LOGFONTW wanted{};
    wanted.lfCharSet = charset;
    face.copy(wanted.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, noteFound, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// The text in the font as the wide call draws it, where a label draws its text; with
// notdefOnly, as a face without its glyphs would: the missing-glyph shape for every character.
Pixels drawn(HFONT font, const std::wstring& text, int width, int height, COLORREF ground,
             COLORREF ink, bool notdefOnly)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    HGDIOBJ oldFont = SelectObject(dc, font);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(ground);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    if (notdefOnly) {
        std::vector<WORD> notdef(text.size(), 0);
        ExtTextOutW(dc, 0, 0, ETO_GLYPH_INDEX, nullptr, reinterpret_cast<LPCWSTR>(notdef.data()),
                    static_cast<UINT>(notdef.size()), nullptr);
    } else {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &all,
                  DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }
    Pixels pixels = pixelsOf(dc, width, height);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

class FontFallbackTest : public WindowsApp {
protected:
    // What a window shows once it has painted itself anew.
    static Pixels repainted(HWND window);
};

Pixels FontFallbackTest::repainted(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump();
    RECT client = clientRect(window);
    HDC dc = GetDC(window);
    Pixels shown = pixelsOf(dc, client.right, client.bottom);
    ReleaseDC(window, dc);
    return shown;
}

TEST_F(FontFallbackTest, EveryTextIsInAnInstalledFaceThatHasAllItsCharacters)
{
    std::vector<TControl*> controls = {Form1->Label1,    Form1->Label2,   Form1->L_FileName,
                                       Form1->L_OutFile, Form1->L_Status, Form1->B_About,
                                       Form2->Label1,    Form2->Label2,   Form2->Label3,
                                       Form2->Label4,    Form2->Label5};
    HWND about = Form2->Handle; // the About window's controls get their windows with it
    ASSERT_NE(about, nullptr);
    for (TControl* control : controls) {
        SCOPED_TRACE(control->Name.str());
        HWND window = windowOf(*control);
        auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        std::wstring text = wide(control->Caption.get());
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(dc, old);
        DeleteDC(dc);

        EXPECT_TRUE(installedWithCharset(face, static_cast<BYTE>(control->Font->Charset)))
            << utf8(face);
        for (std::size_t i = 0; i < text.size(); ++i)
            EXPECT_NE(glyphs[i], 0xFFFF)
                << "no glyph for character " << i << " of " << utf8(text) << " in " << utf8(face);
    }
}

TEST_F(FontFallbackTest, TheMainWindowsLabelsShowGlyphsNotMissingGlyphShapes)
{
    std::vector<TControl*> labels = {Form1->Label1, Form1->Label2, Form1->L_FileName,
                                     Form1->L_OutFile, Form1->L_Status};
    for (TControl* label : labels) {
        SCOPED_TRACE(label->Name.str());
        HWND window = windowOf(*label);
        RECT client = clientRect(window);
        Pixels shown = repainted(window);

        COLORREF ground = GetSysColor(COLOR_BTNFACE); // the form's colour
        auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        Pixels boxes = drawn(font, wide(label->Caption.get()), client.right, client.bottom, ground,
                             GetSysColor(COLOR_WINDOWTEXT), true);
        EXPECT_GT(shown.inkAgainst(ground), 3 * label->Caption.get().Length());
        EXPECT_FALSE(shown == boxes) << "the label shows the face's missing-glyph shapes";
    }
}

// The program's texts are UTF-8 and the labels' faces are of the Japanese charset: a label
// draws its text's characters, not what its bytes would be in that charset's code page.
TEST_F(FontFallbackTest, LabelsDrawTheCharactersOfTheirTexts)
{
    const std::wstring texts[] = {
        L"\x65E5\x672C\x8A9E\x30D5\x30A1\x30A4\x30EB.snd", // 日本語ファイル.snd
        L"nb2 \x4E8C.snd", L"\x00E9t\x00E9 \x00FC.WAV"};
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(utf8(text));
        Form1->L_FileName->Caption = AnsiString(utf8(text));
        HWND window = windowOf(*Form1->L_FileName);
        RECT client = clientRect(window);
        Pixels shown = repainted(window);
        auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        EXPECT_TRUE(shown == drawn(font, text, client.right, client.bottom,
                                   GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_WINDOWTEXT),
                                   false));
        EXPECT_EQ(windowText(window), text);
        // Sized by the same characters.
        HDC screen = GetDC(nullptr);
        HGDIOBJ old = SelectObject(screen, font);
        SIZE extent{};
        GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(screen, old);
        ReleaseDC(nullptr, screen);
        EXPECT_EQ(client.right, extent.cx);
    }
}

// The fixed captions in whatever face stands in for the form's: whole, not run under the names.
TEST_F(FontFallbackTest, TheFixedCaptionsStayWholeBesideTheNames)
{
    for (auto [caption, name] : {std::pair{Form1->Label1, Form1->L_FileName},
                                 std::pair{Form1->Label2, Form1->L_OutFile}}) {
        SCOPED_TRACE(caption->Name.str());
        RECT captionRect = childRect(windowOf(*caption));
        RECT nameRect = childRect(windowOf(*name));
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(
            dc, reinterpret_cast<HFONT>(SendMessageW(windowOf(*caption), WM_GETFONT, 0, 0)));
        wchar_t face[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, face);
        SelectObject(dc, old);
        DeleteDC(dc);
        EXPECT_LT(captionRect.right, nameRect.left) << "in " << utf8(face);
    }
}

} // namespace
