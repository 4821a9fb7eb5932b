#include "cli/ToolStart.h"

#include "cli/Console.h"
#include "cli/TerminalView.h"

#include <batch/Messages.h>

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
#include <string>

namespace {

constexpr unsigned kStandardInput = 1u << 0;
constexpr unsigned kStandardOutput = 1u << 1;
constexpr unsigned kStandardError = 1u << 2;

// Whether the stream's writes met a pipe that nobody reads, where that ends the process.
bool metClosedPipe(const crt::FILE* output)
{
    return crt::errorCode(output) == EPIPE && crt::closedPipeEnds();
}

// A filter's events as the view shows them, but for the end of a file whose output met a closed
// pipe: a filter ends there quietly, as that pipe's signal would have ended it.
class QuietOnClosedPipe : public batch::BatchEvents {
public:
    QuietOnClosedPipe(batch::BatchEvents& shown, const crt::FILE* output)
        : shown_(shown), output_(output)
    {}
    void FileStarted(const batch::FileNames& names) override { shown_.FileStarted(names); }
    void Group() override { shown_.Group(); }
    bool TellsGroups() const override { return shown_.TellsGroups(); }
    void Tenth(int tenth) override { shown_.Tenth(tenth); }
    void FileEnded(const batch::FileResult& result) override
    {
        if (!metClosedPipe(output_))
            shown_.FileEnded(result);
    }
    void CommitFailed(const batch::FileResult& result) override { shown_.CommitFailed(result); }
    void WaitingForDisk() override { shown_.WaitingForDisk(); }

private:
    batch::BatchEvents& shown_;
    const crt::FILE* output_;
};

} // namespace

ToolStart::ToolStart(const char* program)
    : closed_(crt::openStandardDescriptors()),
      messages_(stderr, program, (closed_ & kStandardError) != 0)
{}

bool ToolStart::OutputClosed() const { return (closed_ & kStandardOutput) != 0; }

CommandLineRules ToolStart::Rules()
{
    CommandLineRules rules;
    rules.slashQuestionAsksHelp = GetFileNameRules() == FileNameRules::Windows;
    rules.expand = ExpandWildcards;
    return rules;
}

int ToolStart::Show(const char* text)
{
    if (OutputClosed())
        return CannotWriteOutput(EBADF);
    std::fputs(text, stdout);
    return Finish(0);
}

int ToolStart::Refuse(const std::string& error, const char* usage)
{
    messages_.Error(error);
    messages_.Write(usage);
    return Finish(2);
}

std::optional<int> ToolStart::CheckOutputFolder(const ToolCommandLine& line)
{
    if (line.outputFolder.IsEmpty())
        return std::nullopt;
    std::optional<crt::PathInfo> folder = crt::pathInfo(line.outputFolder.c_str());
    if (folder && folder->isDirectory)
        return std::nullopt;
    messages_.Error("cannot write into " + Printable(line.outputFolder.view()).str() + ": " +
                    (folder ? "not a folder" : crt::errorText(errno)));
    return Finish(2);
}

std::optional<int> ToolStart::CheckStandardStreams(bool fromStandardInput, const char* read,
                                                   const char* written)
{
    if (fromStandardInput && (closed_ & kStandardInput) != 0) {
        messages_.Error(batch::CannotReadStandardInput(EBADF).view());
        return Finish(1);
    }
    if (fromStandardInput && IsTerminal(stdin)) {
        messages_.Error(std::string("standard input is a terminal; ") + read +
                        " is read from a file or a pipe");
        return Finish(2);
    }
    if (IsTerminal(stdout)) {
        messages_.Error(std::string("standard output is a terminal; ") + written +
                        " is written to a file or a pipe");
        return Finish(2);
    }
    if (OutputClosed())
        return CannotWriteOutput(EBADF);
    return std::nullopt;
}

int ToolStart::CannotWriteOutput(int code)
{
    messages_.Error(batch::CannotWriteStandardOutput(code).view());
    return Finish(1);
}

int ToolStart::RunToStandardOutput(const AnsiString& file, batch::Batch& batch, batch::Job& job,
                                   bool quiet, const char* read, const char* written)
{
    bool fromStandardInput = file == "-";
    if (std::optional<int> status = CheckStandardStreams(fromStandardInput, read, written))
        return *status;
    if (fromStandardInput)
        MakeBinary(stdin);
    crt::FILE* output = crt::fdopen(1, "wb");
    if (output == nullptr)
        return CannotWriteOutput(errno);
    batch::FileResult result;
    bool closedPipe = false;
    {
        TerminalView view(messages_, PrepareProgressLine(stderr), quiet, job.DoneToInput());
        QuietOnClosedPipe events(view, output);
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = batch.RunToStream(path, output, job, events);
        closedPipe = metClosedPipe(output);
    }
    bool closed = crt::fclose(output) == 0;
    if (closedPipe) {
        messages_.Flush();
        crt::endByClosedPipe();
    }
    if (!closed && result.outcome == batch::Outcome::Converted)
        messages_.Error(batch::CannotWriteStandardOutput(errno).view());
    bool failed = result.outcome == batch::Outcome::Failed || !closed;
    return Finish(failed ? 1 : 0);
}

int ToolStart::Run(const std::function<int()>& work)
{
    try {
        return work();
    } catch (const std::exception& error) {
        messages_.Write("\n");
        messages_.Error(Printable(error.what()).str());
    }
    return Finish(1);
}

int ToolStart::Finish(int status)
{
    errno = 0;
    bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (failed)
        messages_.Error(batch::CannotWriteStandardOutput(errno != 0 ? errno : EIO).view());
    messages_.Flush();
    return (failed || messages_.Lost()) && status == 0 ? 1 : status;
}
