// Where a file's output goes and how both are named on the screen.
#pragma once

#include "batch/Results.h"

#include <base/AnsiString.h>

#include <optional>

namespace batch {

// The input's path with its extension replaced by ".WAV" (or another); with a folder given, that
// name in the folder. A folder named with its trailing separators is named after itself: "dir/"
// gives "dir.WAV".
AnsiString OutputName(const AnsiString& inputPath, const AnsiString& outputFolder = {},
                      const AnsiString& extension = ".WAV");
// The name a label shows for a path: its file name, or for a path that ends in a separator the
// last folder name with that separator, so that no message goes nameless; escaped (Printable)
// so that a name cannot command the terminal.
AnsiString ShownName(const AnsiString& path);
// The whole path as a message shows it, escaped (Printable).
AnsiString ShownPath(const AnsiString& path);
FileNames NamesOf(const AnsiString& inputPath, const AnsiString& outputPath);
// The whole paths, escaped: how a terminal's messages name the files.
FileNames PathsOf(const AnsiString& inputPath, const AnsiString& outputPath);

// How the streams of a conversion that reads or writes no file of its own are named.
inline constexpr const char* kStandardInputName = "standard input";
inline constexpr const char* kStandardOutputName = "standard output";

// Names the result of one file (none: standard input) going to standard output, and returns
// how messages say its names: with the whole path where pathsInMessages.
FileNames NameStreamRun(const std::optional<AnsiString>& path, bool pathsInMessages,
                        FileResult& result);

} // namespace batch
