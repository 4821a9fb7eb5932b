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
        batch::Batch batch(batchOptions(line));
        // The whole stream is packed and proven before a byte of it goes out.
        if (line.toStandardOutput)
            return start.RunToStandardOutput(line.files.front(), batch, packer, line.quiet,
                                             "a sound file", "a stream");
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, batch::Work::Pack,
                          kExistsHint);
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
