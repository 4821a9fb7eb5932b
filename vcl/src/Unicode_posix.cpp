#include "Unicode.h"

// Without the system's conversion tables only ASCII is known to stay itself.
std::string EncodeInCodePage(const std::u32string& codePoints, unsigned)
{
    std::string text;
    for (char32_t cp : codePoints)
        text += cp < 0x80 ? static_cast<char>(cp) : '?';
    return text;
}
