#include "batch/OutputName.h"

#include <base/FileNames.h>
#include <base/Printable.h>

namespace batch {
namespace {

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

AnsiString OutputName(const AnsiString& inputPath, const AnsiString& outputFolder,
                      const AnsiString& extension)
{
    AnsiString named = withoutEndingSlashes(inputPath);
    if (outputFolder.IsEmpty())
        return ChangeFileExt(named, extension);
    return IncludeTrailingPathDelimiter(outputFolder) +
           ChangeFileExt(ExtractFileName(named), extension);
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
    return Printable(name.view());
}

AnsiString ShownPath(const AnsiString& path) { return Printable(path.view()); }

FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {ShownName(inputPath), ShownName(outputPath)};
}

FileNames PathsOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {Printable(inputPath.view()), Printable(outputPath.view())};
}

FileNames NameStreamRun(const std::optional<AnsiString>& path, bool pathsInMessages,
                        FileResult& result)
{
    result.names = {kStandardInputName, kStandardOutputName};
    FileNames said = result.names;
    if (path) {
        result.path = *path;
        result.names.input = NamesOf(PathAsOpened(*path), AnsiString()).input;
        said.input = pathsInMessages ? PathsOf(*path, AnsiString()).input : result.names.input;
    }
    return said;
}

} // namespace batch
