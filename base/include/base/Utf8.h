// UTF-8 sequences one code point at a time.
#pragma once

#include <string>
#include <string_view>

// The code point at the start of text and the bytes it takes; used is 0 for a bad sequence (an
// overlong one, a surrogate, one past U+10FFFF, or one cut short).
char32_t DecodeUtf8(std::string_view text, std::size_t& used);
void AppendUtf8(std::string& into, char32_t codePoint);
