// pcm-extract: converts the files named on the command line as one batch.
#include "cli/TerminalView.h"
#include "extract/Converter.h"
#include "extract/Signals.h"

#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kUsage =
    "Usage: pcm-extract FILE...\n"
    "Converts each compressed 8-bit sample file to a WAV file beside it, with the\n"
    "extension .WAV (mono, 8 bits, 22050 Hz). An existing file of that name is replaced.\n"
    "\n"
    "Exit status: 0 when every file was converted, 1 when any failed, 2 on a wrong\n"
    "command line.\n";

} // namespace

int main(int argc, char** argv)
{
    std::vector<AnsiString> files;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--help" || arg == "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "pcm-extract: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    extract::HandleSignals();
    TerminalView view(stderr, isatty(STDERR_FILENO) != 0);
    extract::Converter converter;
    try {
        extract::BatchResult result = converter.ConvertFiles(files, view);
        view.BatchEnded(result);
        return result.failed > 0 ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\npcm-extract: %s\n", error.what());
        return 1;
    }
}
