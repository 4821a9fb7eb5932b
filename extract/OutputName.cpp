#include "extract/OutputName.h"

#include <base/FileNames.h>
#include <base/Printable.h>

namespace extract {

AnsiString OutputName(const AnsiString& inputPath, const AnsiString& outputFolder)
{
    if (outputFolder.IsEmpty())
        return ChangeFileExt(inputPath, ".WAV");
    return IncludeTrailingPathDelimiter(outputFolder) +
           ChangeFileExt(ExtractFileName(inputPath), ".WAV");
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

FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {ShownName(inputPath), ShownName(outputPath)};
}

FileNames PathsOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {Printable(inputPath.view()), Printable(outputPath.view())};
}

} // namespace extract
