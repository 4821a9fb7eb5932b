// Code points to and from the ANSI code page.
#pragma once

#include <base/AnsiString.h>
#include <base/Utf8.h>

#include <string>
#include <string_view>

// The code points in the current ANSI code page; what it cannot show becomes '?'.
AnsiString AnsiFromCodePoints(const std::u32string& codePoints);
// The code points in a code page other than UTF-8, as far as the system knows it; differs per
// system (Unicode_posix.cpp, Unicode_win32.cpp).
std::string EncodeInCodePage(const std::u32string& codePoints, unsigned codePage);
