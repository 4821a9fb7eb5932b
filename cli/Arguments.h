// A command line read GNU style, for any of the command-line programs: short options that may be
// grouped (-nq), long ones that may be shortened while they stay unambiguous (--out=DIR), "--"
// before operands that start with "-", and "-" alone an operand (standard input).
#pragma once

#include <base/AnsiString.h>

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

// One word of the command line, in the program's ANSI code page.
struct Argument {
    std::string text;
    // It holds wildcards that the program expands itself (Windows: * or ? outside quotes).
    bool wildcards = false;
};

struct OptionSpec {
    const char* name; // the long name, without "--"
    char shortName;   // 0 for a long option only
    bool takesValue;
    bool endsParse = false; // what follows is not read (--help, --version)
};

struct ParsedArguments {
    // The options in their order, each with its value (empty when it takes none).
    std::vector<std::pair<const OptionSpec*, std::string>> options;
    std::vector<Argument> operands;
    std::string error; // what is wrong, shown escaped; empty when nothing
};

// askHelp: the option that "/?" stands for, on systems where that asks for help; or null.
ParsedArguments ParseArguments(std::span<const Argument> arguments,
                               std::span<const OptionSpec> options,
                               const OptionSpec* askHelp = nullptr);

// The FILE operands a word stands for: itself, or on Windows the names its wildcards match.
using ExpandOperand = std::function<std::vector<AnsiString>(const Argument&)>;

struct CommandLineRules {
    bool slashQuestionAsksHelp = false; // Windows: "/?"
    ExpandOperand expand;               // unset: each word is one file
};

// The files the operands name, in their order, each word's wildcards expanded by the rules.
std::vector<AnsiString> OperandFiles(std::span<const Argument> operands,
                                     const CommandLineRules& rules);
