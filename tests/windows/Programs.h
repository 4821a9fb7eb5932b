// The command-line programs as a Windows user runs them from a console: started with a command
// line in a folder, their output read through a pipe.
#pragma once

#include <string>

struct ToolRun {
    unsigned long status = 0xFFFFFFFF; // a DWORD
    std::string output;                // standard output and error together, lines ending in "\n"
};

// A program of this build's cli\ folder (<build>\cli\ for <build>\tests\windows\).
std::wstring programPath(const std::wstring& program);
// Runs program with the command line as a console user types it, in the folder given.
ToolRun runProgram(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& folder);
