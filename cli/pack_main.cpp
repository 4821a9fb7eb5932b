// pcm-pack: packs the sound files named on the command line into streams, as one batch, or one
// into standard output.
#include "cli/Console.h"
#include "cli/Messages.h"
#include "cli/PackCommandLine.h"
#include "cli/TerminalView.h"
#include "extract/Packer.h"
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

constexpr unsigned kStandardOutput = 1u << 1;
constexpr unsigned kStandardError = 1u << 2;

constexpr const char* kProgress = "Packing...";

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

// One file, or standard input, to standard output: packed and proven whole before a byte goes
// out.
int packToStandardOutput(const PackCommandLine& line, const extract::PackOptions& options,
                         unsigned closed, Messages& messages)
{
    const AnsiString& file = line.files.front();
    bool fromStandardInput = file == "-";
    if (fromStandardInput && IsTerminal(stdin)) {
        messages.Error("standard input is a terminal; a sound file is read from a file or a pipe");
        return finish(2, messages);
    }
    if (IsTerminal(stdout)) {
        messages.Error("standard output is a terminal; a stream is written to a file or a pipe");
        return finish(2, messages);
    }
    if ((closed & kStandardOutput) != 0) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(EBADF));
        return finish(1, messages);
    }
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
        return finish(1, messages);
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(errno));
        return finish(1, messages);
    }
    crt::fwrite(stream.data(), 1, stream.size(), output);
    if (crt::fclose(output) != 0) {
        messages.Error(std::string("cannot write standard output: ") + std::strerror(errno));
        return finish(1, messages);
    }
    return finish(0, messages);
}

int run(int argc, char** argv)
{
    unsigned closed = crt::openStandardDescriptors();
    Messages messages(stderr, "pcm-pack", (closed & kStandardError) != 0);
    CommandLineRules rules;
    rules.slashQuestionAsksHelp = GetFileNameRules() == FileNameRules::Windows;
    rules.expand = ExpandWildcards;
    PackCommandLine line = ParsePackCommandLine(CommandArguments(argc, argv), rules);
    switch (line.action) {
    case PackCommandLine::Action::Help:
        return show(kPackUsage, closed, messages);
    case PackCommandLine::Action::Version:
        return show("pcm-pack " PCM_VERSION "\n", closed, messages);
    case PackCommandLine::Action::Wrong:
        messages.Error(line.error);
        messages.Write(kPackUsage);
        return finish(2, messages);
    case PackCommandLine::Action::Pack:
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

    extract::PackOptions options;
    options.outputFolder = line.outputFolder;
    options.extension = line.suffix;
    options.replace = line.force;
    options.dither = line.dither;
    options.pathsInMessages = true; // x/a.wav and y/a.wav read apart
    extract::HandleSignals();
    try {
        if (line.toStandardOutput)
            return packToStandardOutput(line, options, closed, messages);
        TerminalView view(messages, PrepareProgressLine(stderr), line.quiet, kProgress);
        extract::Packer packer(options);
        extract::BatchResult result = packer.PackFiles(line.files, view);
        view.BatchEnded(result);
        return finish(result.Failed() > 0 ? 1 : 0, messages);
    } catch (const std::exception& error) {
        messages.Write("\n");
        messages.Error(Printable(error.what()).str());
    }
    return finish(1, messages);
}

} // namespace

int main(int argc, char** argv)
{
    int status = run(argc, argv);
    if (status != 0)
        HoldOwnConsole(stderr);
    return status;
}
