#include "Unicode.h"

#include "vcl/SysUtils.h"

AnsiString AnsiFromCodePoints(const std::u32string& codePoints)
{
    unsigned codePage = GetAnsiCodePage();
    if (codePage != 65001)
        return AnsiString(EncodeInCodePage(codePoints, codePage));
    std::string text;
    for (char32_t cp : codePoints)
        AppendUtf8(text, (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? U'?' : cp);
    return AnsiString(text);
}
