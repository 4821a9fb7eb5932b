// What differs between the terminals pcm-extract runs in.
#pragma once

#include <cstdio>

// Makes argv hold the command line as the program's ANSI code page spells it, with wildcards
// expanded where the shell leaves that to the program (Windows).
void PrepareArguments(int& argc, char**& argv);
// Whether the stream is a terminal that can show one updating progress line; makes it able to
// where it needs to be told (a Windows console).
bool PrepareProgressLine(std::FILE* stream);
