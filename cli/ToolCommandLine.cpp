#include "cli/ToolCommandLine.h"

ToolAction ParseToolCommandLine(std::span<const Argument> arguments,
                                std::span<const OptionSpec> options, const OptionSpec* help,
                                const CommandLineRules& rules, std::string_view done,
                                ToolCommandLine& line, const OwnOption& own)
{
    auto wrong = [&line](std::string error) {
        line.error = std::move(error);
        return ToolAction::Wrong;
    };
    ParsedArguments parsed =
        ParseArguments(arguments, options, rules.slashQuestionAsksHelp ? help : nullptr);
    if (!parsed.error.empty())
        return wrong(parsed.error);
    for (const auto& [option, value] : parsed.options) {
        switch (option->shortName) {
        case 'o':
            line.outputFolder = AnsiString(value);
            line.outputFolderGiven = true;
            break;
        case 'c':
            line.toStandardOutput = true;
            break;
        case 'q':
            line.quiet = true;
            break;
        case 'h':
            return ToolAction::Help;
        case 0:
            return ToolAction::Version;
        default:
            if (std::string error = own(option->shortName, value); !error.empty())
                return wrong(std::move(error));
        }
    }
    line.files = OperandFiles(parsed.operands, rules);
    if (line.outputFolderGiven && line.outputFolder.IsEmpty())
        return wrong("the output folder is empty");
    if (line.files.empty())
        return wrong("no file given");
    bool standardInput = false;
    for (const AnsiString& file : line.files)
        standardInput = standardInput || file == "-";
    if (standardInput && (line.outputFolderGiven || line.files.size() > 1))
        return wrong("- (standard input) is " + std::string(done) + " alone, to standard output");
    if (line.toStandardOutput && line.outputFolderGiven)
        return wrong("options -c and -o exclude each other");
    if (line.toStandardOutput && line.files.size() > 1)
        return wrong("option -c takes one file, not " + std::to_string(line.files.size()));
    line.toStandardOutput = line.toStandardOutput || standardInput;
    return ToolAction::Run;
}
