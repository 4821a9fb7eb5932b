#include "cli/PackCommandLine.h"

#include <base/Printable.h>

#include <string_view>

const char* const kPackUsage =
    "Usage: pcm-pack [OPTION]... FILE...\n"
    "  or:  pcm-pack -c [OPTION]... FILE\n"
    "Packs each sound file (WAV, FLAC, Ogg, AIFF and the other formats libsndfile\n"
    "reads) into a compressed 8-bit sample stream beside it, under the same name with\n"
    "the extension .snd. A WAV file of 8 bits, one channel and 22050 Hz is packed\n"
    "sample for sample; any other is mixed to one channel, resampled to 22050 Hz and\n"
    "dithered to 8 bits. Every stream is decoded and compared with its samples before\n"
    "it is written. An existing file of the output name is kept, unless -f is given.\n"
    "A FILE of - is standard input, and its stream goes to standard output.\n"
    "\n"
    "  -S, --suffix=.EXT     name the streams with the extension .EXT instead of .snd\n"
    "  -o, --output-dir=DIR  write the streams into DIR, which must exist\n"
    "  -f, --force           replace an existing file of the output name\n"
    "  -D, --no-dither       round converted samples to 8 bits instead of dithering\n"
    "  -c, --stdout          write the stream to standard output (not a terminal);\n"
    "                        one FILE only\n"
    "  -q, --quiet           show only errors and warnings\n"
    "  -h, --help            show this help and exit\n"
    "      --version         show the version and exit\n"
    "\n"
    "It shows each file's names, its progress and its outcome on standard error, and\n"
    "after more than one file how many were converted, skipped and failed.\n"
    "\n"
    "Exit status: 0 when every file was packed, 1 when any failed or what it had to\n"
    "write could not be written, 2 on a wrong command line.\n";

namespace {

constexpr OptionSpec kOptions[] = {
    {"suffix", 'S', true},      {"output-dir", 'o', true},   {"force", 'f', false},
    {"no-dither", 'D', false},  {"stdout", 'c', false},      {"quiet", 'q', false},
    {"help", 'h', false, true}, {"version", 0, false, true},
};
constexpr const OptionSpec* kHelp = &kOptions[6];

// An extension: a dot and at least one character, none of them a separator.
bool isSuffix(std::string_view suffix)
{
    return suffix.size() >= 2 && suffix[0] == '.' &&
           suffix.find_first_of("/\\:") == std::string_view::npos;
}

} // namespace

PackCommandLine ParsePackCommandLine(std::span<const Argument> arguments,
                                     const CommandLineRules& rules)
{
    PackCommandLine line;
    auto own = [&line](char option, const std::string& value) {
        switch (option) {
        case 'S':
            if (!isSuffix(value))
                return "the suffix " + Printable(value).str() +
                       " is no extension: give a dot and a name, as .dat";
            line.suffix = AnsiString(value);
            break;
        case 'f':
            line.force = true;
            break;
        case 'D':
            line.dither = false;
            break;
        }
        return std::string();
    };
    ToolAction asked = ParseToolCommandLine(arguments, kOptions, kHelp, rules, "packed", line, own);
    return AskedFor(asked, std::move(line));
}
