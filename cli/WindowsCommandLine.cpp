#include "cli/WindowsCommandLine.h"

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

} // namespace

std::vector<WideArgument> SplitWindowsCommandLine(std::wstring_view line)
{
    std::size_t i = 0;
    // The program's name: quoted as a whole or up to the first blank, without escapes.
    if (i < line.size() && line[i] == L'"') {
        std::size_t close = line.find(L'"', 1);
        i = close == std::wstring_view::npos ? line.size() : close + 1;
    }
    while (i < line.size() && !isBlank(line[i]))
        ++i;

    std::vector<WideArgument> words;
    for (;;) {
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size())
            return words;
        WideArgument word;
        bool quoted = false;
        while (i < line.size() && (quoted || !isBlank(line[i]))) {
            wchar_t c = line[i];
            if (c == L'\\') {
                std::size_t backslashes = 0;
                while (i < line.size() && line[i] == L'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < line.size() && line[i] == L'"') {
                    word.text.append(backslashes / 2, L'\\');
                    if (backslashes % 2 == 1) {
                        word.text += L'"';
                        ++i;
                    }
                } else {
                    word.text.append(backslashes, L'\\');
                }
                continue;
            }
            if (c == L'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == L'"') {
                    word.text += L'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && (c == L'*' || c == L'?'))
                word.wildcards = true;
            word.text += c;
            ++i;
        }
        words.push_back(std::move(word));
    }
}
