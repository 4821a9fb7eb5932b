// A Windows command line split into words as the C runtime splits it for main, so that the
// program can see what the runtime does not tell: whether a wildcard stood outside quotes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct WideArgument {
    std::wstring text;
    bool wildcards = false; // a * or ? outside quotes: the program expands it
};

// The words after the program's name. Spaces and tabs separate words outside quotes; 2n
// backslashes before a quote give n and the quote opens or closes a quoted part, 2n + 1 give n
// and a literal quote; "" inside a quoted part is a literal quote; other backslashes are
// literal.
std::vector<WideArgument> SplitWindowsCommandLine(std::wstring_view commandLine);
