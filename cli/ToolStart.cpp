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

constexpr unsigned kStandardOutput = 1u << 1;
constexpr unsigned kStandardError = 1u << 2;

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
    {
        TerminalView view(messages_, PrepareProgressLine(stderr), quiet, job.DoneToInput());
        std::optional<AnsiString> path;
        if (!fromStandardInput)
            path = file;
        result = batch.RunToStream(path, output, job, view);
    }
    bool closed = crt::fclose(output) == 0;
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
