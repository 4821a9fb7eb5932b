// pcm-extract: converts the files named on the command line as one batch, or one stream to
// standard output.
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/TerminalView.h"
#include "cli/ToolStart.h"
#include "extract/Converter.h"
#include "extract/Signals.h"

#include <crt/stream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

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
    extract::ConvertOptions options;
    options.pathsInMessages = true;
    extract::Converter converter(options);
    extract::FileResult result;
    {
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = converter.ConvertToStream(path, output, view);
    }
    bool written = crt::fclose(output) == 0;
    if (!written && result.outcome == extract::Outcome::Converted)
        messages.Error("Cannot write standard output: " + std::string(std::strerror(errno)));
    bool failed = result.outcome == extract::Outcome::Failed || !written;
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

    extract::HandleSignals();
    return start.Run([&] {
        if (line.toStandardOutput)
            return convertToStandardOutput(line, start);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        extract::ConvertOptions options;
        options.outputFolder = line.outputFolder;
        options.keepExisting = line.keepExisting;
        options.pathsInMessages = true; // x/a.snd and y/a.snd read apart
        extract::Converter converter(options);
        extract::BatchResult result = converter.ConvertFiles(line.files, view);
        view.BatchEnded(result);
        return start.Finish(result.Failed() > 0 ? 1 : 0);
    });
}
