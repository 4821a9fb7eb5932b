#include "cli/Console.h"

#include <unistd.h>

void PrepareArguments(int&, char**&) {}

bool PrepareProgressLine(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

bool IsTerminal(std::FILE* stream) { return isatty(fileno(stream)) != 0; }

void MakeBinary(std::FILE*) {}

void HoldOwnConsole(std::FILE*) {}
