// Texts as a terminal or a label shows them: whatever could command a terminal, or be taken for
// something else, is written out as an escape. Every text the programs show goes through here.
#pragma once

#include "base/AnsiString.h"

#include <cstddef>
#include <string_view>

// The bytes of the character at the start of text in the ANSI code page: a whole UTF-8 sequence
// or double-byte character; 1 for a byte that starts none, 0 for an empty text.
std::size_t CharacterLength(std::string_view text);

// The text with each byte of a control character (C0, DEL, and in UTF-8 C1 such as U+009B) and
// each byte that is no character of the code page (invalid UTF-8, a lone lead byte) shown as
// \xHH, and a backslash as \\ so that no name can look like an escape. Under Windows' file name
// rules a backslash separates folders and no name holds one: there it stays as it is.
AnsiString Printable(std::string_view text);
