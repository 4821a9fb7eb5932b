// pcm-extract's command line, GNU style: short options that may be grouped (-nq), long ones
// that may be shortened while they stay unambiguous (--out=DIR), "--" before names that start
// with "-".
#pragma once

#include <base/AnsiString.h>

#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Convert, Help, Version, Wrong };
    Action action = Action::Convert;
    std::vector<AnsiString> files;
    AnsiString outputFolder; // -o, --output-dir
    bool outputFolderGiven = false;
    bool keepExisting = false; // -n, --no-clobber
    bool quiet = false;        // -q, --quiet
    std::string error;         // what is wrong, for Action::Wrong
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

extern const char* const kUsage;
