#include "cli/Console.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

std::vector<Argument> CommandArguments(int argc, char** argv)
{
    std::vector<Argument> words;
    for (int i = 1; i < argc; ++i)
        words.push_back({argv[i], false});
    return words;
}

std::vector<AnsiString> ExpandWildcards(const Argument& word) { return {AnsiString(word.text)}; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool PrepareProgressLine(std::FILE* stream)
{
    const char* term = std::getenv("TERM");
    bool knowsEscapes = term != nullptr && *term != '\0' && std::strcmp(term, "dumb") != 0;
    return knowsEscapes && IsTerminal(stream);
}

void MakeBinary(std::FILE*) {}

void HoldOwnConsole(std::FILE*) {}
