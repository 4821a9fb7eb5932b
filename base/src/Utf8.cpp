#include "base/Utf8.h"

char32_t DecodeUtf8(std::string_view text, std::size_t& used)
{
    used = 0;
    if (text.empty())
        return 0;
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = lead < 0x80           ? 1
                         : (lead >> 5) == 0x6  ? 2
                         : (lead >> 4) == 0xE  ? 3
                         : (lead >> 3) == 0x1E ? 4
                                               : 0;
    if (length == 0 || length > text.size())
        return 0;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i) & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    used = length;
    return cp;
}

void AppendUtf8(std::string& into, char32_t cp)
{
    if (cp < 0x80) {
        into += static_cast<char>(cp);
    } else if (cp < 0x800) {
        into += static_cast<char>(0xC0 | (cp >> 6));
        into += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        into += static_cast<char>(0xE0 | (cp >> 12));
        into += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        into += static_cast<char>(0xF0 | (cp >> 18));
        into += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        into += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        into += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
