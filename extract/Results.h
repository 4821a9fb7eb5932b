// What became of each file of a batch, and of the batch.
#pragma once

#include <base/AnsiString.h>

#include <cstddef>
#include <vector>

namespace extract {

// A file's names as they are shown: the input's and the output's, without their folders.
struct FileNames {
    AnsiString input;
    AnsiString output;
};

enum class Outcome {
    Converted, // the output was written
    Kept,      // an existing output was kept, as asked (-n): the file is skipped, not failed
    Failed,    // nothing was written: the file could not be converted or was refused
};

struct FileResult {
    AnsiString path; // as given
    FileNames names;
    Outcome outcome = Outcome::Converted;
    // Why the file failed, or that its output was kept, in a sentence that names it: "Cannot
    // open x.snd: ...", "Skipped x.snd: x.WAV exists already".
    AnsiString message;
    // Something the user should know of a converted file; empty when nothing.
    AnsiString warning;
    // How the file was converted, for a face that tells it; empty when nothing needs telling.
    AnsiString note;
};

struct BatchResult {
    std::size_t files = 0;
    std::size_t converted = 0;
    std::size_t skipped = 0; // kept outputs
    // The files that failed, in the order they ended, each with its path and why.
    std::vector<FileResult> failures;

    std::size_t Failed() const { return failures.size(); }
    void Add(const FileResult& file);
    void Add(const BatchResult& other);
    // The closing line of a batch in which more than one file was given and any failed:
    // "Done. 1 of 3 files failed: <why>", or "Done. 2 of 3 files failed."; empty otherwise.
    AnsiString FailureSummary() const;
    // "3 files: 1 converted, 1 skipped, 1 failed".
    AnsiString Counts() const;
};

} // namespace extract
