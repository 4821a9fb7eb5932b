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

#include <crt/stream.h>

#include <cerrno>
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

// One file, or standard input, to standard output.
int convertToStandardOutput(const CommandLine& line, ToolStart& start)
{
    Messages& messages = start.Said();
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (std::optional<int> status =
            start.CheckStandardStreams(fromStandardInput, "a stream", "a WAV file"))
        return *status;
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr)
        return start.CannotWriteOutput(errno);
    batch::Batch batch(batchOptions(line));
    extract::Extraction extraction;
    batch::FileResult result;
    {
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = batch.RunToStream(path, output, extraction, view);
    }
    bool written = crt::fclose(output) == 0;
    if (!written && result.outcome == batch::Outcome::Converted)
        messages.Error(batch::CannotWriteStandardOutput(errno).view());
    bool failed = result.outcome == batch::Outcome::Failed || !written;
    return start.Finish(failed ? 1 : 0);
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
        if (line.toStandardOutput)
            return convertToStandardOutput(line, start);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        batch::Batch batch(batchOptions(line));
        extract::Extraction extraction;
        batch::BatchResult result = batch.Run(line.files, extraction, view);
        view.BatchEnded(result);
        return start.Finish(result.Failed() > 0 ? 1 : 0);
    });
}
