#include "base/Printable.h"

#include "base/CodePage.h"
#include "base/FileNames.h"
#include "base/Utf8.h"

#include <string>

namespace {

bool isUtf8() { return GetAnsiCodePage() == 65001; }

// A character of the code page that is shown as it is: the bytes it takes, or 0.
std::size_t printableLength(std::string_view text)
{
    auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x20 || lead == 0x7F)
        return 0;
    if (isUtf8()) {
        std::size_t used = 0;
        char32_t cp = DecodeUtf8(text, used);
        return cp >= 0x80 && cp <= 0x9F ? 0 : used;
    }
    if (!IsLeadByte(lead))
        return 1;
    return text.size() >= 2 && static_cast<unsigned char>(text[1]) >= 0x40 ? 2 : 0;
}

} // namespace

std::size_t CharacterLength(std::string_view text)
{
    if (text.empty())
        return 0;
    if (isUtf8()) {
        std::size_t used = 0;
        DecodeUtf8(text, used);
        return used > 0 ? used : 1;
    }
    return IsLeadByte(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

AnsiString Printable(std::string_view text)
{
    bool escapeBackslash = GetFileNameRules() != FileNameRules::Windows;
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\\') {
            shown += escapeBackslash ? "\\\\" : "\\";
            ++i;
            continue;
        }
        if (std::size_t length = printableLength(text.substr(i))) {
            shown += text.substr(i, length);
            i += length;
            continue;
        }
        // A control character goes out byte by byte, all of its bytes escaped.
        std::size_t length = isUtf8() ? CharacterLength(text.substr(i)) : 1;
        for (std::size_t k = 0; k < length; ++k, ++i) {
            static const char kHex[] = "0123456789ABCDEF";
            auto byte = static_cast<unsigned char>(text[i]);
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return AnsiString(shown);
}
