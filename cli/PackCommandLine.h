// pcm-pack's command line: its options, and what they ask for.
#pragma once

#include "cli/Arguments.h"

#include <base/AnsiString.h>

#include <span>
#include <string>
#include <vector>

struct PackCommandLine {
    enum class Action { Pack, Help, Version, Wrong };
    Action action = Action::Pack;
    std::vector<AnsiString> files; // "-" is standard input
    AnsiString outputFolder;       // -o, --output-dir
    bool outputFolderGiven = false;
    AnsiString suffix = ".snd";    // -S, --suffix
    bool force = false;            // -f, --force
    bool dither = true;            // -D, --no-dither turns it off
    bool quiet = false;            // -q, --quiet
    bool toStandardOutput = false; // -c, --stdout; also for a FILE of "-"
    std::string error;             // what is wrong, for Action::Wrong
};

PackCommandLine ParsePackCommandLine(std::span<const Argument> arguments,
                                     const CommandLineRules& rules = {});

extern const char* const kPackUsage;
