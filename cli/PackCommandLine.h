// pcm-pack's command line: its options, and what they ask for.
#pragma once

#include "cli/ToolCommandLine.h"

#include <base/AnsiString.h>

#include <span>

struct PackCommandLine : ToolCommandLine {
    enum class Action { Pack, Help, Version, Wrong };
    Action action = Action::Pack;
    AnsiString suffix = ".snd"; // -S, --suffix
    bool force = false;         // -f, --force
    bool dither = true;         // -D, --no-dither turns it off
};

PackCommandLine ParsePackCommandLine(std::span<const Argument> arguments,
                                     const CommandLineRules& rules = {});

extern const char* const kPackUsage;
