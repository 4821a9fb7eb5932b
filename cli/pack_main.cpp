// pcm-pack: packs the sound files named on the command line into streams, as one batch, or one
// into standard output.
#include "cli/Console.h"
#include "cli/PackCommandLine.h"
#include "cli/TerminalView.h"
#include "extract/Packer.h"
#include "extract/Signals.h"

#include <crt/files.h>
#include <crt/process.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

// Standard output and error take what was written, or the run is a failure: a full disk or a
// closed pipe must not pass for success.
bool flushedWell()
{
    bool well = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return std::fflush(stderr) == 0 && !std::ferror(stderr) && well;
}

int finish(int status)
{
    if (flushedWell())
        return status;
    return status == 0 ? 1 : status;
}

// One file, or standard input, to standard output: packed and proven whole before a byte goes
// out.
int packToStandardOutput(const PackCommandLine& line, const extract::PackOptions& options)
{
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (fromStandardInput && IsTerminal(stdin)) {
        std::fputs("pcm-pack: standard input is a terminal; a sound file is read from a file "
                   "or a pipe\n",
                   stderr);
        return finish(2);
    }
    if (IsTerminal(stdout)) {
        std::fputs("pcm-pack: standard output is a terminal; a stream is written to a file or "
                   "a pipe\n",
                   stderr);
        return finish(2);
    }
    MakeBinary(stdout);
    if (fromStandardInput)
        MakeBinary(stdin);
    extract::Packer packer(options);
    std::vector<std::uint8_t> stream;
    extract::FileResult result;
    {
        TerminalView view(stderr, PrepareProgressLine(stderr), line.quiet, "Packing...");
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = packer.PackToMemory(path, stream, view);
    }
    if (result.outcome != extract::Outcome::Converted)
        return finish(1);
    if (std::fwrite(stream.data(), 1, stream.size(), stdout) != stream.size() ||
        std::fflush(stdout) != 0) {
        std::fprintf(stderr, "pcm-pack: cannot write standard output: %s\n", std::strerror(errno));
        return finish(1);
    }
    return finish(0);
}

} // namespace

int main(int argc, char** argv)
{
    crt::openStandardDescriptors();
    PrepareArguments(argc, argv);
    PackCommandLine line = ParsePackCommandLine(ArgumentsOf(argc, argv));
    switch (line.action) {
    case PackCommandLine::Action::Help:
        std::fputs(kPackUsage, stdout);
        return finish(0);
    case PackCommandLine::Action::Version:
        std::fputs("pcm-pack " PCM_VERSION "\n", stdout);
        return finish(0);
    case PackCommandLine::Action::Wrong:
        std::fprintf(stderr, "pcm-pack: %s\n%s", line.error.c_str(), kPackUsage);
        return finish(2);
    case PackCommandLine::Action::Pack:
        break;
    }
    if (!line.outputFolder.IsEmpty()) {
        std::optional<crt::PathInfo> folder = crt::pathInfo(line.outputFolder.c_str());
        if (!folder || !folder->isDirectory) {
            std::fprintf(stderr, "pcm-pack: cannot write into %s: %s\n", line.outputFolder.c_str(),
                         folder ? "not a folder" : crt::errorText(errno));
            return finish(2);
        }
    }

    extract::PackOptions options;
    options.outputFolder = line.outputFolder;
    options.extension = line.suffix;
    options.replace = line.force;
    options.dither = line.dither;
    extract::HandleSignals();
    int status = 1;
    try {
        if (line.toStandardOutput) {
            status = packToStandardOutput(line, options);
        } else {
            TerminalView view(stderr, PrepareProgressLine(stderr), line.quiet, "Packing...");
            extract::Packer packer(options);
            extract::BatchResult result = packer.PackFiles(line.files, view);
            view.BatchEnded(result);
            status = finish(result.failed > 0 ? 1 : 0);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\npcm-pack: %s\n", error.what());
        status = finish(1);
    }
    if (status != 0)
        HoldOwnConsole(stderr);
    return status;
}
