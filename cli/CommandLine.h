// pcm-extract's command line: its options, and what they ask for.
#pragma once

#include "cli/Arguments.h"

#include <base/AnsiString.h>

#include <functional>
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

// The FILE operands a word stands for: itself, or on Windows the names its wildcards match.
using ExpandOperand = std::function<std::vector<AnsiString>(const Argument&)>;

struct CommandLineRules {
    bool slashQuestionAsksHelp = false; // Windows: "/?"
    ExpandOperand expand;               // unset: each word is one file
};

CommandLine ParseCommandLine(std::span<const Argument> arguments,
                             const CommandLineRules& rules = {});

extern const char* const kUsage;
