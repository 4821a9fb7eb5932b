// A batch: the files of one drop or one command, each taken by the batch's job (a stream to a
// WAV file, a sound file to a stream) one after another, its output written beside it (or in a
// folder) under a temporary name and given its name once whole; or one input to a stream, such
// as standard output. The batch does what every job's file needs: naming the output, the checks
// of the output, the files in use, the commit, the events and the result. The job does what its
// own input needs, through its one entry.
#pragma once

#include "batch/Events.h"
#include "batch/FileChecks.h"
#include "batch/FilesInUse.h"
#include "batch/Messages.h"
#include "batch/Results.h"
#include "batch/SafeOutput.h"

#include <base/AnsiString.h>

#include <crt/files.h>
#include <crt/stream.h>

#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace batch {

// What becomes of a file that has the output's name already.
enum class Existing {
    Replace, // the new output replaces it (never a read-only one)
    Keep,    // it is kept and the input skipped, also when it comes to exist meanwhile
    Refuse,  // it is kept and the input fails
};

struct BatchOptions {
    // Where the outputs go, under the inputs' names; empty: each beside its input.
    AnsiString outputFolder;
    Existing existing = Existing::Replace;
    // Messages name the files by their paths as given (a terminal's messages, where x/a.snd and
    // y/a.snd must read apart) instead of their file names (the window's status line).
    bool pathsInMessages = false;
    // The program that writes the outputs, whose name their temporary files carry, so that one
    // left by a kill tells who left it.
    const char* program = "pcm-extract";
};

class FileTask;
// What one run of a batch keeps from file to file, and a file it has taken (Batch.cpp's own).
struct BatchRun;
struct TakenFile;

// What a batch does to each of its files. Run takes the file's input, checks what it holds,
// writes the output and finishes it, through the task; what it leaves undone (a failure, a
// refusal) the task has said.
class Job {
public:
    // work: what the sentences say is done to the input; extension: of the outputs, ".WAV".
    Job(Work work, AnsiString extension) : work_(work), extension_(std::move(extension)) {}

    virtual void Run(FileTask& task) = 0;

    Work DoneToInput() const { return work_; }
    const AnsiString& OutputExtension() const { return extension_; }

protected:
    ~Job() = default;

private:
    Work work_;
    AnsiString extension_;
};

// One file of a batch, or the one input of a run to a stream, as its job sees it: the steps
// every job takes in this order, TakeInput, Output, Finish, any of them ending the file.
class FileTask {
public:
    // The input's path as it is opened (on Windows "x.snd." is x.snd); none: standard input.
    const std::optional<AnsiString>& Input() const { return input_; }
    // The files as the messages name them.
    const FileNames& Said() const { return said_; }
    Work DoneToInput() const { return work_; }
    BatchEvents& Events() const { return events_; }
    // The output is a stream that is seen as it is written, such as standard output, rather
    // than a file that gets its name once it is whole: it gets nothing before it is proven.
    bool ToStream() const { return stream_ != nullptr; }

    // Takes an input that opened (checked.failure empty, or that failure is the file's): the
    // checks of its output, the files in use. False when the file ends here, its input closed.
    bool TakeInput(CheckedFile& checked);
    // Where the output is written: its temporary file, made now, or the stream. Null when it
    // cannot be made: the file failed.
    crt::FILE* Output();
    // The output is whole: it gets its name, or the stream is flushed. A failure is the file's.
    void Finish();

    void Fail(Message why);
    // A warning or a note of a file that succeeds (a failure drops them).
    void Warn(AnsiString warning) { result_.warning = std::move(warning); }
    void Note(AnsiString note) { result_.note = std::move(note); }
    bool Failed() const { return result_.outcome != Outcome::Converted; }

private:
    friend class Batch;
    FileTask(const BatchOptions& options, FilesInUse& inUse, BatchRun* run, Work work,
             BatchEvents& events)
        : options_(options), inUse_(inUse), run_(run), work_(work), events_(events)
    {}
    void commit();
    // The file is skipped, not failed: why says so.
    void keep(Message why);
    bool outputIsInput(const CheckedFile& checked) const;
    const AnsiString* writtenAtOutput(const std::optional<crt::PathInfo>& there) const;
    bool folderAtOutput() const;

    const BatchOptions& options_;
    FilesInUse& inUse_;
    BatchRun* run_; // none for a run to a stream
    Work work_;
    BatchEvents& events_;
    std::optional<AnsiString> input_;
    AnsiString outputPath_;
    FileNames said_;
    FileResult result_;
    NameSeen seen_; // what had the output's name before the input was taken
    FilesInUse::Entry entry_;
    SafeOutput output_;
    std::optional<FilesInUse::Claim> claim_;
    crt::FILE* stream_ = nullptr;
};

class Batch {
public:
    explicit Batch(BatchOptions options = {}) : options_(std::move(options)) {}

    // Takes the files in their order. Called again from inside the events (a drop handled while
    // a file is taken), it takes that batch at once and leaves alone every file the interrupted
    // one holds. The outputs' folders are flushed to the disk before the last file is told as
    // done.
    BatchResult Run(const std::vector<AnsiString>& paths, Job& job, BatchEvents& events);
    // Takes one file, or with no path the process's standard input, into output, a stream that
    // stays open; what it failed with is in the result.
    FileResult RunToStream(const std::optional<AnsiString>& path, crt::FILE* output, Job& job,
                           BatchEvents& events);

private:
    TakenFile runFile(const AnsiString& path, Job& job, BatchEvents& events, BatchRun& run);
    void settle(BatchRun& run, BatchEvents& events, BatchResult& counted, TakenFile& untold);

    BatchOptions options_;
    FilesInUse inUse_;
};

} // namespace batch
