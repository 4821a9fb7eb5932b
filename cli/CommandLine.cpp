#include "cli/CommandLine.h"

#include <string_view>

const char* const kUsage =
    "Usage: pcm-extract [OPTION]... FILE...\n"
    "Converts each compressed 8-bit sample file to a WAV file (mono, 8 bits, 22050 Hz)\n"
    "beside it, under the same name with the extension .WAV. An existing file of that\n"
    "name is replaced, unless it is read-only.\n"
    "\n"
    "  -o, --output-dir=DIR  write the WAV files into DIR, which must exist\n"
    "  -n, --no-clobber      keep an output that exists already and skip its file\n"
    "  -q, --quiet           show only errors and warnings\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "It shows each file's names, its progress and its outcome on standard error, and\n"
    "after more than one file how many were converted, skipped and failed.\n"
    "\n"
    "Exit status: 0 when every file was converted (or skipped with -n), 1 when any\n"
    "failed or a message could not be written, 2 on a wrong command line.\n";

namespace {

struct LongOption {
    const char* name;
    char shortName; // the short option it stands for, or 0
    bool takesValue;
};

constexpr LongOption kLongOptions[] = {
    {"output-dir", 'o', true}, {"no-clobber", 'n', false}, {"quiet", 'q', false},
    {"help", 'h', false},      {"version", 0, false},
};

CommandLine wrong(std::string error)
{
    CommandLine line;
    line.action = CommandLine::Action::Wrong;
    line.error = std::move(error);
    return line;
}

// Applies one option; false when it ends the parse (help, version).
bool apply(CommandLine& line, char option, const char* value)
{
    switch (option) {
    case 'o':
        line.outputFolder = value;
        line.outputFolderGiven = true;
        return true;
    case 'n':
        line.keepExisting = true;
        return true;
    case 'q':
        line.quiet = true;
        return true;
    case 'h':
        line.action = CommandLine::Action::Help;
        return false;
    default:
        line.action = CommandLine::Action::Version;
        return false;
    }
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv)
{
    CommandLine line;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (!options || arg.size() < 2 || arg[0] != '-') {
            line.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg.starts_with("--")) {
            std::string_view body = arg.substr(2);
            std::string_view name = body.substr(0, body.find('='));
            const LongOption* found = nullptr;
            for (const LongOption& option : kLongOptions) {
                std::string_view full = option.name;
                if (full == name) {
                    found = &option;
                    break;
                }
                if (full.starts_with(name)) {
                    if (found != nullptr)
                        return wrong("option --" + std::string(name) + " is ambiguous");
                    found = &option;
                }
            }
            if (found == nullptr)
                return wrong("unknown option --" + std::string(name));
            const char* value = nullptr;
            if (name.size() < body.size()) {
                if (!found->takesValue)
                    return wrong("option --" + std::string(found->name) + " takes no value");
                value = argv[i] + 2 + name.size() + 1;
            } else if (found->takesValue) {
                if (i + 1 >= argc)
                    return wrong("option --" + std::string(found->name) + " needs a value");
                value = argv[++i];
            }
            if (!apply(line, found->shortName, value))
                return line;
            continue;
        }
        for (std::size_t k = 1; k < arg.size(); ++k) {
            char option = arg[k];
            if (option != 'o' && option != 'n' && option != 'q' && option != 'h')
                return wrong("unknown option -" + std::string(1, option));
            const char* value = nullptr;
            if (option == 'o') {
                if (k + 1 < arg.size())
                    value = argv[i] + k + 1;
                else if (i + 1 < argc)
                    value = argv[++i];
                else
                    return wrong("option -o needs a value");
                k = arg.size();
            }
            if (!apply(line, option, value))
                return line;
        }
    }
    if (line.outputFolderGiven && line.outputFolder.IsEmpty())
        return wrong("the output folder is empty");
    if (line.files.empty())
        return wrong("no file given");
    return line;
}
