// pcm-extract's command line: its options, and what they ask for.
#pragma once

#include "cli/Arguments.h"

#include <base/AnsiString.h>

#include <span>
#include <string>
#include <vector>

struct CommandLine {
    enum class Action { Convert, Help, Version, Wrong };
    Action action = Action::Convert;
    std::vector<AnsiString> files; // "-" is standard input
    AnsiString outputFolder;       // -o, --output-dir
    bool outputFolderGiven = false;
    bool keepExisting = false;     // -n, --no-clobber
    bool quiet = false;            // -q, --quiet
    bool toStandardOutput = false; // -c, --stdout; also for a FILE of "-"
    std::string error;             // what is wrong, for Action::Wrong
};

CommandLine ParseCommandLine(std::span<const Argument> arguments,
                             const CommandLineRules& rules = {});

extern const char* const kUsage;
