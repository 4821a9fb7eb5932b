#include "cli/Arguments.h"

#include <base/Printable.h>

#include <string_view>

namespace {

std::string shown(std::string_view text) { return Printable(text).str(); }

} // namespace

ParsedArguments ParseArguments(std::span<const Argument> arguments,
                               std::span<const OptionSpec> options, const OptionSpec* askHelp)
{
    ParsedArguments parsed;
    auto wrong = [&](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view arg = arguments[i].text;
        if (askHelp != nullptr && !optionsEnded && arg == "/?") {
            parsed.options.emplace_back(askHelp, std::string());
            return parsed;
        }
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.operands.push_back(arguments[i]);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string_view body = arg.substr(2);
            std::string_view name = body.substr(0, body.find('='));
            const OptionSpec* found = nullptr;
            for (const OptionSpec& option : options) {
                std::string_view full = option.name;
                if (full == name) {
                    found = &option;
                    break;
                }
                if (full.starts_with(name)) {
                    if (found != nullptr)
                        return wrong("option --" + shown(name) + " is ambiguous");
                    found = &option;
                }
            }
            if (found == nullptr)
                return wrong("unknown option --" + shown(name));
            std::string value;
            if (name.size() < body.size()) {
                if (!found->takesValue)
                    return wrong("option --" + std::string(found->name) + " takes no value");
                value = body.substr(name.size() + 1);
            } else if (found->takesValue) {
                if (i + 1 >= arguments.size())
                    return wrong("option --" + std::string(found->name) + " needs a value");
                value = arguments[++i].text;
            }
            parsed.options.emplace_back(found, std::move(value));
            if (found->endsParse)
                return parsed;
            continue;
        }
        for (std::size_t k = 1; k < arg.size();) {
            const OptionSpec* found = nullptr;
            for (const OptionSpec& option : options)
                if (option.shortName != 0 && option.shortName == arg[k])
                    found = &option;
            if (found == nullptr) {
                // The whole character, not its first byte.
                std::size_t length = CharacterLength(arg.substr(k));
                return wrong("unknown option -" + shown(arg.substr(k, length)));
            }
            std::string value;
            ++k;
            if (found->takesValue) {
                if (k < arg.size())
                    value = arg.substr(k);
                else if (i + 1 < arguments.size())
                    value = arguments[++i].text;
                else
                    return wrong(std::string("option -") + found->shortName + " needs a value");
                k = arg.size();
            }
            parsed.options.emplace_back(found, std::move(value));
            if (found->endsParse)
                return parsed;
        }
    }
    return parsed;
}

std::vector<AnsiString> OperandFiles(std::span<const Argument> operands,
                                     const CommandLineRules& rules)
{
    std::vector<AnsiString> files;
    for (const Argument& operand : operands) {
        if (rules.expand && operand.wildcards) {
            for (AnsiString& file : rules.expand(operand))
                files.push_back(std::move(file));
        } else {
            files.emplace_back(operand.text);
        }
    }
    return files;
}
