#include "cli/CommandLine.h"

const char* const kUsage =
    "Usage: pcm-extract [OPTION]... FILE...\n"
    "  or:  pcm-extract -c [OPTION]... FILE\n"
    "Converts each compressed 8-bit sample file to a WAV file (mono, 8 bits, 22050 Hz)\n"
    "beside it, under the same name with the extension .WAV. An existing file of that\n"
    "name is replaced, unless it is read-only. A FILE of - is standard input, read to\n"
    "its end, and its WAV file goes to standard output.\n"
    "\n"
    "  -c, --stdout          write the WAV file to standard output (not a terminal);\n"
    "                        one FILE only\n"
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
    "failed or what it had to write could not be written, 2 on a wrong command line.\n";

namespace {

constexpr OptionSpec kOptions[] = {
    {"stdout", 'c', false}, {"output-dir", 'o', true},  {"no-clobber", 'n', false},
    {"quiet", 'q', false},  {"help", 'h', false, true}, {"version", 0, false, true},
};
constexpr const OptionSpec* kHelp = &kOptions[4];

} // namespace

CommandLine ParseCommandLine(std::span<const Argument> arguments, const CommandLineRules& rules)
{
    CommandLine line;
    ToolAction asked = ParseToolCommandLine(arguments, kOptions, kHelp, rules, "converted", line,
                                            [&line](char option, const std::string&) {
                                                if (option == 'n')
                                                    line.keepExisting = true;
                                                return std::string();
                                            });
    return AskedFor(asked, std::move(line));
}
