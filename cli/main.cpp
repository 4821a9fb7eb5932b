// pcm-extract: converts the files named on the command line as one batch, or one stream to
// standard output.
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/TerminalView.h"
#include "extract/Converter.h"
#include "extract/Signals.h"

#include <base/FileNames.h>
#include <base/Printable.h>

#include <crt/files.h>
#include <crt/process.h>
#include <crt/stream.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

constexpr unsigned kStandardInput = 1u << 0;
constexpr unsigned kStandardOutput = 1u << 1;
constexpr unsigned kStandardError = 1u << 2;

// What the run wrote must have arrived, or it is a failure: a full disk, a closed pipe or a
// stream closed before the start must not pass for success.
int finish(int status, Messages& messages)
{
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (failed)
        messages.Error(std::string("cannot write standard output: ") +
                       std::strerror(errno != 0 ? errno : EIO));
    messages.Flush();
    return (failed || messages.Lost()) && status == 0 ? 1 : status;
}

// Help and version go to standard output.
int show(const char* text, unsigned closed, Messages& messages)
{
    if ((closed & kStandardOutput) != 0) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(EBADF));
        return finish(1, messages);
    }
    std::fputs(text, stdout);
    return finish(0, messages);
}

// One file, or standard input, to standard output.
int convertToStandardOutput(const CommandLine& line, unsigned closed, Messages& messages)
{
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (fromStandardInput && IsTerminal(stdin)) {
        messages.Error("standard input is a terminal; a stream is read from a file or a pipe");
        return finish(2, messages);
    }
    if (IsTerminal(stdout)) {
        messages.Error("standard output is a terminal; a WAV file is written to a file or a "
                       "pipe");
        return finish(2, messages);
    }
    if ((closed & kStandardOutput) != 0) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(EBADF));
        return finish(1, messages);
    }
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(errno));
        return finish(1, messages);
    }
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
    return finish(failed ? 1 : 0, messages);
}

} // namespace

int main(int argc, char** argv)
{
    unsigned closed = crt::openStandardDescriptors();
    Messages messages(stderr, "pcm-extract", (closed & kStandardError) != 0);
    CommandLineRules rules;
    rules.slashQuestionAsksHelp = GetFileNameRules() == FileNameRules::Windows;
    rules.expand = ExpandWildcards;
    CommandLine line = ParseCommandLine(CommandArguments(argc, argv), rules);
    switch (line.action) {
    case CommandLine::Action::Help:
        return show(kUsage, closed, messages);
    case CommandLine::Action::Version:
        return show("pcm-extract " PCM_VERSION "\n", closed, messages);
    case CommandLine::Action::Wrong:
        messages.Error(line.error);
        messages.Write(kUsage);
        return finish(2, messages);
    case CommandLine::Action::Convert:
        break;
    }
    if (!line.outputFolder.IsEmpty()) {
        std::optional<crt::PathInfo> folder = crt::pathInfo(line.outputFolder.c_str());
        if (!folder || !folder->isDirectory) {
            messages.Error("cannot write into " + Printable(line.outputFolder.view()).str() + ": " +
                           (folder ? "not a folder" : crt::errorText(errno)));
            return finish(2, messages);
        }
    }

    extract::HandleSignals();
    try {
        if (line.toStandardOutput)
            return convertToStandardOutput(line, closed, messages);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet);
        extract::ConvertOptions options;
        options.outputFolder = line.outputFolder;
        options.keepExisting = line.keepExisting;
        options.pathsInMessages = true; // x/a.snd and y/a.snd read apart
        extract::Converter converter(options);
        extract::BatchResult result = converter.ConvertFiles(line.files, view);
        view.BatchEnded(result);
        return finish(result.Failed() > 0 ? 1 : 0, messages);
    } catch (const std::exception& error) {
        messages.Write("\n");
        messages.Error(Printable(error.what()).str());
    }
    return finish(1, messages);
}
