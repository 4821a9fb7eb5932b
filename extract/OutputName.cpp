#include "extract/OutputName.h"

#include <base/CodePage.h>
#include <base/FileNames.h>

#include <string>

namespace extract {
namespace {

// Control characters: C0 and DEL, and in UTF-8 the C1 range U+0080 to U+009F.
AnsiString printable(std::string_view text)
{
    bool utf8 = GetAnsiCodePage() == 65001;
    auto isControl = [&](std::size_t i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F)
            return 1;
        if (utf8 && byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return 2;
        return 0;
    };
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        int control = isControl(i);
        if (control == 0) {
            shown += text[i++];
            continue;
        }
        for (int k = 0; k < control; ++k, ++i) {
            static const char kHex[] = "0123456789ABCDEF";
            auto byte = static_cast<unsigned char>(text[i]);
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    return AnsiString(shown);
}

// The path without the slashes that end it, when a name is left before them; as it is otherwise
// (a root, a drive, or no slash at the end).
AnsiString withoutEndingSlashes(const AnsiString& path)
{
    std::string_view kept = path.view();
    while (!kept.empty() && ExtractFileName(AnsiString(kept)).IsEmpty() &&
           (kept.back() == '/' ||
            (kept.back() == '\\' && GetFileNameRules() == FileNameRules::Windows)))
        kept.remove_suffix(1);
    if (kept.size() == path.size() || ExtractFileName(AnsiString(kept)).IsEmpty())
        return path;
    return AnsiString(kept);
}

} // namespace

AnsiString OutputName(const AnsiString& inputPath, const AnsiString& outputFolder)
{
    AnsiString named = withoutEndingSlashes(inputPath);
    if (outputFolder.IsEmpty())
        return ChangeFileExt(named, ".WAV");
    return IncludeTrailingPathDelimiter(outputFolder) +
           ChangeFileExt(ExtractFileName(named), ".WAV");
}

AnsiString ShownName(const AnsiString& path)
{
    AnsiString name = ExtractFileName(path);
    if (name.IsEmpty() && !path.IsEmpty()) {
        // The folder part ends in separators: show the last name with what follows it.
        AnsiString folder = path;
        do {
            folder = AnsiString(folder.view().substr(0, folder.size() - 1));
            name = ExtractFileName(folder);
        } while (name.IsEmpty() && !folder.IsEmpty());
        name = AnsiString(path.view().substr(folder.size() - name.size()));
    }
    return printable(name.view());
}

AnsiString ShownPath(const AnsiString& path) { return printable(path.view()); }

FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {ShownName(inputPath), ShownName(outputPath)};
}

} // namespace extract
