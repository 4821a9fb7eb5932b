// pcm-extract's command line: its options, and what they ask for.
#pragma once

#include "cli/ToolCommandLine.h"

#include <span>

struct CommandLine : ToolCommandLine {
    enum class Action { Convert, Help, Version, Wrong };
    Action action = Action::Convert;
    bool keepExisting = false; // -n, --no-clobber
};

CommandLine ParseCommandLine(std::span<const Argument> arguments,
                             const CommandLineRules& rules = {});

extern const char* const kUsage;
