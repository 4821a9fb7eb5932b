// What differs between the terminals the command-line programs run in.
#pragma once

#include <cstdio>

// Makes argv hold the command line as the program's ANSI code page spells it, with wildcards
// expanded where the shell leaves that to the program (Windows).
void PrepareArguments(int& argc, char**& argv);
// Whether the stream is a terminal that can show one updating progress line; makes it able to
// where it needs to be told (a Windows console).
bool PrepareProgressLine(std::FILE* stream);
// Whether the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// Makes the stream write its bytes as they are (Windows' text mode would change line ends).
void MakeBinary(std::FILE* stream);
// Where the program's console window is its own, which closes with it (Windows, a program
// started from Explorer or by a drop on it): says so on messages and waits for a key, so that
// what it said can be read. Nothing elsewhere.
void HoldOwnConsole(std::FILE* messages);
