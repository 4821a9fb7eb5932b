// pcm-extract: converts the files named on the command line as one batch, or one stream to
// standard output.
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/TerminalView.h"
#include "cli/ToolStart.h"

#include <batch/Batch.h>
#include <batch/Signals.h>
#include <extract/Extraction.h>

#include <cstdio>
#include <optional>

namespace {

// How pcm-extract's batches run: the messages name the files by their paths as given, so that
// x/a.snd and y/a.snd read apart.
batch::BatchOptions batchOptions(const CommandLine& line)
{
    batch::BatchOptions options;
    options.outputFolder = line.outputFolder;
    options.existing = line.keepExisting ? batch::Existing::Keep : batch::Existing::Replace;
    options.pathsInMessages = true;
    options.program = "pcm-extract";
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    ToolStart start("pcm-extract");
    Messages& messages = start.Said();
    CommandLine line = ParseCommandLine(CommandArguments(argc, argv), ToolStart::Rules());
    if (std::optional<int> status = start.Answer(line, kUsage, "pcm-extract " PCM_VERSION "\n"))
        return *status;

    batch::HandleSignals();
    return start.Run([&] {
        batch::Batch batch(batchOptions(line));
        extract::Extraction extraction;
        if (line.toStandardOutput)
            return start.RunToStandardOutput(line.files.front(), batch, extraction, line.quiet,
                                             "a stream", "a WAV file");
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        batch::BatchResult result = batch.Run(line.files, extraction, view);
        view.BatchEnded(result);
        return start.Finish(result.Failed() > 0 ? 1 : 0);
    });
}
