// What became of each file of a batch, and of the batch.
#pragma once

#include "batch/Messages.h"

#include <base/AnsiString.h>

#include <cstddef>
#include <vector>

namespace batch {

enum class Outcome {
    Converted, // the output was written
    Kept,      // an existing output was kept, as asked: the file is skipped, not failed
    Failed,    // nothing was written: the file could not be converted or was refused
};

struct FileResult {
    AnsiString path; // as given
    FileNames names;
    Outcome outcome = Outcome::Converted;
    // Why the file failed, or that its output was kept: "Cannot open x.snd: ...", "Skipped
    // x.snd: x.WAV exists already".
    Message message;
    // Something the user should know of a converted file (CutStreamWarning, ClippedWarning);
    // empty when nothing.
    AnsiString warning;
    // How the file was converted, for a face that tells it; empty when nothing needs telling.
    AnsiString note;
};

struct BatchResult {
    // What the batch did to its files, as its counts line words it.
    Work work = Work::Convert;
    std::size_t files = 0;
    std::size_t converted = 0;
    std::size_t skipped = 0; // kept outputs
    // The files that failed, in the order they ended, each with its path and why.
    std::vector<FileResult> failures;

    std::size_t Failed() const { return failures.size(); }
    void Add(const FileResult& file);
    void Add(const BatchResult& other);
    // A file added as converted that failed after all (its output lost its name): counted again
    // by its outcome now.
    void Uncount(const FileResult& file);
    // The closing line of a batch in which more than one file was given and any failed, as
    // Messages.h words it; empty otherwise.
    AnsiString FailureSummary() const;
    // How many files were converted, skipped and failed, as Messages.h words it.
    AnsiString Counts() const;
};

} // namespace batch
