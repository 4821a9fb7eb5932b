// What both command-line programs' lines share: the FILE operands, -o, -q, -c, --help and
// --version, and the checks that tie them together. Each program adds its own options.
#pragma once

#include "cli/Arguments.h"

#include <base/AnsiString.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct ToolCommandLine {
    std::vector<AnsiString> files; // "-" is standard input
    AnsiString outputFolder;       // -o, --output-dir
    bool outputFolderGiven = false;
    bool quiet = false;            // -q, --quiet
    bool toStandardOutput = false; // -c, --stdout; also for a FILE of "-"
    std::string error;             // what is wrong, for a wrong line
};

enum class ToolAction { Run, Help, Version, Wrong };

// Sets one of the program's own options (by its short name) in its line, or says what is
// wrong with its value.
using OwnOption = std::function<std::string(char option, const std::string& value)>;

// Reads the arguments by the program's options, the shared ones among them (help the one "/?"
// stands for): the shared options into line, the program's own through own. done: what is
// done to standard input, alone ("converted").
ToolAction ParseToolCommandLine(std::span<const Argument> arguments,
                                std::span<const OptionSpec> options, const OptionSpec* help,
                                const CommandLineRules& rules, std::string_view done,
                                ToolCommandLine& line, const OwnOption& own);

// The program's line with its action set from what was asked; a wrong line holds only its
// error.
template <class Line> Line AskedFor(ToolAction asked, Line line)
{
    using Action = typename Line::Action;
    switch (asked) {
    case ToolAction::Run:
        break;
    case ToolAction::Help:
        line.action = Action::Help;
        break;
    case ToolAction::Version:
        line.action = Action::Version;
        break;
    case ToolAction::Wrong: {
        Line wrong;
        wrong.action = Action::Wrong;
        wrong.error = std::move(line.error);
        return wrong;
    }
    }
    return line;
}
