#include "extract/OutputName.h"

#include <base/FileNames.h>

namespace extract {

AnsiString OutputName(const AnsiString& inputPath) { return ChangeFileExt(inputPath, ".WAV"); }

AnsiString ShownName(const AnsiString& path)
{
    AnsiString name = ExtractFileName(path);
    if (!name.IsEmpty() || path.IsEmpty())
        return name;
    // The folder part ends in separators: show the last name with what follows it.
    AnsiString folder = path;
    do {
        folder = AnsiString(folder.view().substr(0, folder.size() - 1));
        name = ExtractFileName(folder);
    } while (name.IsEmpty() && !folder.IsEmpty());
    return AnsiString(path.view().substr(folder.size() - name.size()));
}

FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath)
{
    return {ShownName(inputPath), ShownName(outputPath)};
}

} // namespace extract
