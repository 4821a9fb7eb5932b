// The command-line programs as a Windows user runs them from a console: started with a command
// line in a folder, what they write to standard output and error read apart.
#pragma once

#include "support/Streams.h"

#include <optional>
#include <string>

struct ToolRun {
    unsigned long status = 0xFFFFFFFF; // a DWORD
    std::string out;                   // standard output, byte for byte
    std::string err;                   // standard error, lines ending in "\n"
};

// Where a run's standard input comes from and its output goes, and its temporary folder.
struct Redirections {
    std::wstring input;         // a file for standard input; empty: the tests' own
    std::optional<Bytes> piped; // or these bytes through a pipe
    bool noInput = false;       // or no standard input at all
    std::wstring output;        // a file standard output is opened on, kept as it is and written
                                // from its start; empty: read back into ToolRun::out
    std::wstring temporaries;   // the child's TMP; empty: the tests' own
};

// A program of this build's cli\ folder (<build>\cli\ for <build>\tests\windows\).
std::wstring programPath(const std::wstring& program);
// Runs program with the command line as a console user types it, in the folder given; standard
// input is the file named, or none.
ToolRun runProgram(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& folder, const std::wstring& input = L"");
ToolRun runProgram(const std::wstring& program, const std::wstring& arguments,
                   const std::wstring& folder, const Redirections& redirections);
