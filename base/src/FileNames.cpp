#include "base/FileNames.h"

#include "base/CodePage.h"

#include "native.h"

namespace {

FileNameRules& currentRules()
{
    static FileNameRules rules = native::defaultFileNameRules();
    return rules;
}

bool isSeparator(char c, FileNameRules rules)
{
    if (rules == FileNameRules::Windows)
        return c == '\\' || c == '/' || c == ':';
    return c == '/';
}

struct LastMarks {
    std::size_t separatorEnd = 0;             // index just after the last separator, 0 when none
    std::size_t dot = std::string_view::npos; // index of the "." that starts the extension
};

// Walks the path forward over whole characters, so a trail byte is never taken for a
// separator or a full stop.
LastMarks scan(std::string_view path)
{
    FileNameRules rules = currentRules();
    LastMarks marks;
    for (std::size_t i = 0; i < path.size();) {
        char c = path[i];
        if (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (isSeparator(c, rules)) {
            marks.separatorEnd = i + 1;
            marks.dot = std::string_view::npos;
        } else if (c == '.' && (rules == FileNameRules::Windows || i != marks.separatorEnd)) {
            marks.dot = i;
        }
        ++i;
    }
    return marks;
}

} // namespace

FileNameRules GetFileNameRules() { return currentRules(); }

void SetFileNameRules(FileNameRules rules) { currentRules() = rules; }

AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension)
{
    std::string_view text = path.view();
    LastMarks marks = scan(text);
    std::string_view stem = marks.dot == std::string_view::npos ? text : text.substr(0, marks.dot);
    return AnsiString(stem) + extension;
}

AnsiString ExtractFileName(const AnsiString& path)
{
    return AnsiString(path.view().substr(scan(path.view()).separatorEnd));
}

AnsiString ExtractFilePath(const AnsiString& path)
{
    return AnsiString(path.view().substr(0, scan(path.view()).separatorEnd));
}

AnsiString PathAsOpened(const AnsiString& path)
{
    if (currentRules() != FileNameRules::Windows)
        return path;
    std::string_view text = path.view();
    std::size_t nameStart = scan(text).separatorEnd;
    std::size_t end = text.size();
    // Dots and spaces are single bytes in every code page that Windows runs in, never trail
    // bytes, so stepping back over them is safe.
    while (end > nameStart && (text[end - 1] == '.' || text[end - 1] == ' '))
        --end;
    if (end == nameStart || end == text.size())
        return path;
    return AnsiString(text.substr(0, end));
}

AnsiString IncludeTrailingPathDelimiter(const AnsiString& path)
{
    if (!path.IsEmpty() && scan(path.view()).separatorEnd == path.size())
        return path;
    return path + (currentRules() == FileNameRules::Windows ? "\\" : "/");
}
