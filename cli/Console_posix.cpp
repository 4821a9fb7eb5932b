#include "cli/Console.h"

#include <unistd.h>

void PrepareArguments(int&, char**&) {}

bool PrepareProgressLine(std::FILE* stream) { return isatty(fileno(stream)) != 0; }
