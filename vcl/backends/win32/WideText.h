// The program's texts for the wide calls, and names from them. Every text is drawn, measured and
// handed to a window through the wide calls: an ANSI call's text would be read in the code page
// of the font's character set, not in the program's.
#pragma once

#include <base/AnsiString.h>

#include <string>

// The text, which is in the program's ANSI code page, as UTF-16.
std::wstring WideOf(const AnsiString& text);
// A name from the system in the code page the C runtime's file calls take (CP_ACP); false when a
// character of it has no place there.
bool AnsiNameOf(const std::wstring& name, AnsiString& into);
