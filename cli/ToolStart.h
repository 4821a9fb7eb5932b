// How both command-line programs start and end: the standard descriptors opened, the command
// line read by this system's rules, help, version and a wrong line answered, the output folder
// checked; and at the end, what was written made sure of.
#pragma once

#include "cli/Arguments.h"
#include "cli/Messages.h"
#include "cli/ToolCommandLine.h"

#include <batch/Batch.h>

#include <functional>
#include <optional>
#include <string>

// The standard descriptors, opened (the null device standing in for a closed one), and the
// program's messages on standard error.
class ToolStart {
public:
    explicit ToolStart(const char* program);

    // What the program says on standard error.
    Messages& Said() { return messages_; }
    // Standard output was closed when the program started.
    bool OutputClosed() const;

    // The rules of this system's command lines: "/?" and the wildcards on Windows.
    static CommandLineRules Rules();

    // Help and version on standard output, a wrong line on standard error; a missing output
    // folder. The status to end with, or none when the program goes on with its work.
    template <class Line>
    std::optional<int> Answer(const Line& line, const char* usage, const char* version)
    {
        using Action = typename Line::Action;
        if (line.action == Action::Help)
            return Show(usage);
        if (line.action == Action::Version)
            return Show(version);
        if (line.action == Action::Wrong)
            return Refuse(line.error, usage);
        return CheckOutputFolder(line);
    }

    // Help and version go to standard output.
    int Show(const char* text);
    // A wrong command line: what is wrong, then the usage, on standard error.
    int Refuse(const std::string& error, const char* usage);
    // An output folder given must be a folder that is there.
    std::optional<int> CheckOutputFolder(const ToolCommandLine& line);

    // One file to standard output: neither stream a terminal, both open (standard input where it
    // is read). read and written: what goes in and out ("a stream", "a WAV file"). The status to
    // end with, or none.
    std::optional<int> CheckStandardStreams(bool fromStandardInput, const char* read,
                                            const char* written);

    // Says that standard output cannot be written, for the error code; status 1.
    int CannotWriteOutput(int code);

    // One file, or "-" for standard input, taken by the batch's job into standard output, its
    // progress and outcome shown as a batch's are (quiet: only failures and warnings). read and
    // written: what goes in and out, as the refusals of a terminal name them. The status to end
    // with. Standard output that is a pipe nobody reads any more ends the program quietly, as a
    // filter ends: by SIGPIPE, unless that was ignored when the program started.
    int RunToStandardOutput(const AnsiString& file, batch::Batch& batch, batch::Job& job,
                            bool quiet, const char* read, const char* written);

    // Runs the program's work; what it throws ends the run as a failure.
    int Run(const std::function<int()>& work);

    // What the run wrote must have arrived, or it is a failure: a full disk, a closed pipe or a
    // stream closed before the start must not pass for success.
    int Finish(int status);

private:
    unsigned closed_;
    Messages messages_;
};
