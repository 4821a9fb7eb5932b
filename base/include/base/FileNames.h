// File names as the file system reads them, scanning whole characters of the ANSI code page so
// that the trail byte of a double-byte character is never taken for a separator or a dot.
#pragma once

#include "base/AnsiString.h"

// Windows: "\", "/" and ":" separate, and a name's last "." starts its extension. POSIX: only
// "/" separates, and a leading "." belongs to the name (".hidden" has no extension).
enum class FileNameRules { Posix, Windows };

// The rules of the system the program runs on, unless a test set others.
FileNameRules GetFileNameRules();
void SetFileNameRules(FileNameRules rules);

// The path with its extension replaced, or extension appended when the name has none.
AnsiString ChangeFileExt(const AnsiString& path, const AnsiString& extension);
// The part of the path after its last separator.
AnsiString ExtractFileName(const AnsiString& path);
// The folder part of the path, with its trailing separator; empty for a bare name.
AnsiString ExtractFilePath(const AnsiString& path);
// The path as the file system reads it: under Windows' rules without the dots and spaces at
// the end of its last name, which Windows drops ("x.snd." and "x.snd " open x.snd). A name of
// dots and spaces alone stays as it is.
AnsiString PathAsOpened(const AnsiString& path);
// The path with a separator at its end ("\\" on Windows, "/" on POSIX) unless it has one.
AnsiString IncludeTrailingPathDelimiter(const AnsiString& path);
