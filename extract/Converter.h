// A batch: the files of one drop or one command, converted one after another into WAV files
// beside them.
#pragma once

#include "extract/Decoder.h"
#include "extract/FilesInUse.h"
#include "extract/Results.h"
#include "extract/SafeOutput.h"

#include <base/AnsiString.h>

#include <crt/files.h>

#include <unordered_map>
#include <utility>
#include <vector>

namespace extract {

// What a face is told while a batch runs: each file's start and end, and the decoder's groups
// and tenths in between.
class BatchEvents : public DecodeObserver {
public:
    virtual void FileStarted(const FileNames& names) = 0;
    virtual void FileEnded(const FileResult& result) = 0;

protected:
    ~BatchEvents() = default;
};

struct ConvertOptions {
    // Where the outputs go, under the inputs' names; empty: each beside its input.
    AnsiString outputFolder;
    // An output that exists already, or comes to exist before the file is done, is kept and
    // its file skipped.
    bool keepExisting = false;
};

class Converter {
public:
    explicit Converter(ConvertOptions options = {}) : options_(std::move(options)) {}

    // Converts the files in their order. Called again from inside the events (a drop handled
    // while a file converts), it converts that batch at once and leaves alone every file the
    // interrupted conversion holds. The outputs' folders are flushed to the disk before the
    // last file is told as done.
    BatchResult ConvertFiles(const std::vector<AnsiString>& paths, BatchEvents& events);

private:
    struct Batch {
        // What the batch wrote so far, by identity, and the shown name of the input each came
        // from: a later file of the batch does not replace it, whatever name it is reached by.
        std::unordered_map<crt::FileId, AnsiString, crt::FileIdHash> written;
        FolderFlushes flushes;
    };

    FileResult convertFile(const AnsiString& path, BatchEvents& events, Batch& batch);
    void convert(FileResult& result, const AnsiString& outputPath, BatchEvents& events,
                 Batch& batch);

    ConvertOptions options_;
    FilesInUse inUse_;
};

} // namespace extract
