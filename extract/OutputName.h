// Where a file's output goes and how both are named on the screen.
#pragma once

#include "extract/Results.h"

#include <base/AnsiString.h>

namespace extract {

// The input's path with its extension replaced by ".WAV".
AnsiString OutputName(const AnsiString& inputPath);
// The name a message shows for a path: its file name, or for a path that ends in a separator
// the last folder name with that separator, so that no message goes nameless.
AnsiString ShownName(const AnsiString& path);
FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath);

} // namespace extract
