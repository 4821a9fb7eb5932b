// What differs between the systems and terminals the command-line programs run in.
#pragma once

#include "cli/Arguments.h"

#include <base/AnsiString.h>

#include <cstdio>
#include <vector>

// The command line's words after the program's name, as the ANSI code page spells them. On
// Windows they are read from the wide command line, and a word whose wildcards stood outside
// quotes is marked for ExpandWildcards.
std::vector<Argument> CommandArguments(int argc, char** argv);
// The names a word's wildcards match in its folder, sorted, where the shell leaves that to the
// program (Windows); the word itself when they match none.
std::vector<AnsiString> ExpandWildcards(const Argument& word);
// Whether the stream is a terminal (a console on Windows).
bool IsTerminal(std::FILE* stream);
// Whether the stream is a terminal that can show one updating progress line: it moves back
// with "\r" and clears with "ESC[K", which a dumb terminal does not know. Makes a Windows
// console able to.
bool PrepareProgressLine(std::FILE* stream);
// Makes the stream write its bytes as they are (Windows' text mode would change line ends).
void MakeBinary(std::FILE* stream);
// Where the program's console window is its own, which closes with it (Windows, a program
// started from Explorer or by a drop on it): says so on messages and waits for a key, so that
// what it said can be read. Nothing elsewhere.
void HoldOwnConsole(std::FILE* messages);
