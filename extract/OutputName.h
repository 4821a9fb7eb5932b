// Where a file's output goes and how both are named on the screen.
#pragma once

#include "extract/Results.h"

#include <base/AnsiString.h>

namespace extract {

// The input's path with its extension replaced by ".WAV"; with a folder given, that name in
// the folder. A folder named with its trailing separators is named after itself: "dir/" gives
// "dir.WAV".
AnsiString OutputName(const AnsiString& inputPath, const AnsiString& outputFolder = {});
// The name a message shows for a path: its file name, or for a path that ends in a separator
// the last folder name with that separator, so that no message goes nameless. Control
// characters are shown as \xHH, so that a name cannot command the terminal.
AnsiString ShownName(const AnsiString& path);
// The whole path as a message shows it, control characters as \xHH.
AnsiString ShownPath(const AnsiString& path);
FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath);

} // namespace extract
