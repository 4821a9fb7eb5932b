#include "vcl/UriList.h"

#include <string>

namespace {

bool asciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool sameLetters(std::string_view text, std::string_view lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The scheme before the first ':', empty when the text does not start with one.
std::string_view schemeOf(std::string_view uri)
{
    std::size_t colon = uri.find(':');
    if (colon == std::string_view::npos || colon == 0 || !asciiLetter(uri[0]))
        return {};
    for (char c : uri.substr(0, colon))
        if (!asciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return {};
    return uri.substr(0, colon);
}

TDroppedItem refused(std::string_view uri, TDropRefusal why) { return {AnsiString(uri), why}; }

// A file URI's path with its escapes decoded; a '%' that starts no escape stays as it is. False
// for a path that is not absolute, and for an escape that no name can hold: a zero byte, or a
// '/', which would make another path of it.
bool decodePath(std::string_view escaped, std::string& path)
{
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        bool escape = escaped[i] == '%' && i + 2 < escaped.size() &&
                      hexValue(escaped[i + 1]) >= 0 && hexValue(escaped[i + 2]) >= 0;
        if (!escape) {
            path += escaped[i];
            continue;
        }
        char byte = static_cast<char>(hexValue(escaped[i + 1]) * 16 + hexValue(escaped[i + 2]));
        if (byte == '\0' || byte == '/')
            return false;
        path += byte;
        i += 2;
    }
    return !path.empty() && path.front() == '/';
}

TDroppedItem itemOf(std::string_view uri)
{
    std::string_view scheme = schemeOf(uri);
    if (scheme.empty())
        return refused(uri, TDropRefusal::NotAFileAddress);
    if (!sameLetters(scheme, "file"))
        return refused(uri, TDropRefusal::NotOnThisComputer);
    std::string_view rest = uri.substr(scheme.size() + 1);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        std::size_t slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !sameLetters(host, "localhost"))
            return refused(uri, TDropRefusal::NotOnThisComputer);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    std::string path;
    if (!decodePath(rest, path))
        return refused(uri, TDropRefusal::NotAFileAddress);
    return {AnsiString(path)};
}

} // namespace

std::vector<TDroppedItem> DroppedItemsOf(std::string_view uriList)
{
    std::vector<TDroppedItem> items;
    while (!uriList.empty()) {
        std::size_t end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList = end == std::string_view::npos ? std::string_view() : uriList.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty() && line.front() != '#')
            items.push_back(itemOf(line));
    }
    return items;
}
