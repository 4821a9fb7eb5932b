// pcm-pack: packs the sound files named on the command line into streams, as one batch, or one
// into standard output.
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/PackCommandLine.h"
#include "cli/TerminalView.h"
#include "cli/ToolStart.h"
#include "extract/Packer.h"
#include "extract/Signals.h"

#include <crt/stream.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

constexpr const char* kProgress = "Packing...";

// One file, or standard input, to standard output: packed and proven whole before a byte goes
// out.
int packToStandardOutput(const PackCommandLine& line, const extract::PackOptions& options,
                         ToolStart& start)
{
    Messages& messages = start.Said();
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (std::optional<int> status =
            start.CheckStandardStreams(fromStandardInput, "a sound file", "a stream"))
        return *status;
    if (fromStandardInput)
        MakeBinary(stdin);
    extract::Packer packer(options);
    std::vector<std::uint8_t> stream;
    extract::FileResult result;
    {
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, kProgress);
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = packer.PackToMemory(path, stream, view);
    }
    if (result.outcome != extract::Outcome::Converted)
        return start.Finish(1);
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr)
        return start.CannotWriteOutput(errno);
    crt::fwrite(stream.data(), 1, stream.size(), output);
    if (crt::fclose(output) != 0)
        return start.CannotWriteOutput(errno);
    return start.Finish(0);
}

int run(int argc, char** argv)
{
    ToolStart start("pcm-pack");
    Messages& messages = start.Said();
    PackCommandLine line = ParsePackCommandLine(CommandArguments(argc, argv), ToolStart::Rules());
    if (std::optional<int> status = start.Answer(line, kPackUsage, "pcm-pack " PCM_VERSION "\n"))
        return *status;

    extract::PackOptions options;
    options.outputFolder = line.outputFolder;
    options.extension = line.suffix;
    options.replace = line.force;
    options.dither = line.dither;
    options.pathsInMessages = true; // x/a.wav and y/a.wav read apart
    extract::HandleSignals();
    return start.Run([&] {
        if (line.toStandardOutput)
            return packToStandardOutput(line, options, start);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, kProgress);
        extract::Packer packer(options);
        extract::BatchResult result = packer.PackFiles(line.files, view);
        view.BatchEnded(result);
        return start.Finish(result.Failed() > 0 ? 1 : 0);
    });
}

} // namespace

int main(int argc, char** argv)
{
    int status = run(argc, argv);
    if (status != 0)
        HoldOwnConsole(stderr);
    return status;
}
