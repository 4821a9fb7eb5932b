// pcm-pack: packs the sound files named on the command line into streams, as one batch, or one
// into standard output.
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/PackCommandLine.h"
#include "cli/TerminalView.h"
#include "cli/ToolStart.h"

#include <batch/Batch.h>
#include <batch/Signals.h>
#include <pack/Packer.h>

#include <crt/stream.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

// What a refusal to replace an existing stream adds.
constexpr const char* kExistsHint = "-f replaces it";

// How pcm-pack's batches run: an existing file of the output name is kept unless asked, since it
// is usually the game's own file; the messages name the files by their paths as given.
batch::BatchOptions batchOptions(const PackCommandLine& line)
{
    batch::BatchOptions options;
    options.outputFolder = line.outputFolder;
    options.existing = line.force ? batch::Existing::Replace : batch::Existing::Refuse;
    options.pathsInMessages = true;
    options.program = "pcm-pack";
    return options;
}

// One file, or standard input, to standard output: packed and proven whole before a byte goes
// out.
int packToStandardOutput(const PackCommandLine& line, pack::Packer& packer, ToolStart& start)
{
    Messages& messages = start.Said();
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (std::optional<int> status =
            start.CheckStandardStreams(fromStandardInput, "a sound file", "a stream"))
        return *status;
    if (fromStandardInput)
        MakeBinary(stdin);
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr)
        return start.CannotWriteOutput(errno);
    batch::Batch batch(batchOptions(line));
    batch::FileResult result;
    {
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, batch::Work::Pack);
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = batch.RunToStream(path, output, packer, view);
    }
    bool written = crt::fclose(output) == 0;
    if (!written && result.outcome == batch::Outcome::Converted)
        messages.Error(batch::CannotWriteStandardOutput(errno).view());
    bool failed = result.outcome == batch::Outcome::Failed || !written;
    return start.Finish(failed ? 1 : 0);
}

int run(int argc, char** argv)
{
    ToolStart start("pcm-pack");
    Messages& messages = start.Said();
    PackCommandLine line = ParsePackCommandLine(CommandArguments(argc, argv), ToolStart::Rules());
    if (std::optional<int> status = start.Answer(line, kPackUsage, "pcm-pack " PCM_VERSION "\n"))
        return *status;

    pack::PackOptions options;
    options.extension = line.suffix;
    options.dither = line.dither;
    pack::Packer packer(options);
    batch::HandleSignals();
    return start.Run([&] {
        if (line.toStandardOutput)
            return packToStandardOutput(line, packer, start);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, batch::Work::Pack,
                          kExistsHint);
        batch::Batch batch(batchOptions(line));
        batch::BatchResult result = batch.Run(line.files, packer, view);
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
