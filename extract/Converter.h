// A batch: the files of one drop or one command, converted one after another into WAV files
// beside them; or one input converted to a stream, such as standard output.
#pragma once

#include "extract/Decoder.h"
#include "extract/FilesInUse.h"
#include "extract/Results.h"
#include "extract/SafeOutput.h"

#include <base/AnsiString.h>

#include <crt/files.h>
#include <crt/stream.h>

#include <optional>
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
    // Every few milliseconds while an output waits for the disk (its writes behind the decode
    // fell behind, or its data is being flushed): a face that must stay live lets its messages
    // through.
    virtual void WaitingForDisk() {}

protected:
    ~BatchEvents() = default;
};

struct ConvertOptions {
    // Where the outputs go, under the inputs' names; empty: each beside its input.
    AnsiString outputFolder;
    // An output that exists already, or comes to exist before the file is done, is kept and
    // its file skipped.
    bool keepExisting = false;
    // Messages name the files by their paths as given (a terminal's messages, where x/a.snd and
    // y/a.snd must read apart) instead of their file names (the window's status line).
    bool pathsInMessages = false;
};

class Converter {
public:
    explicit Converter(ConvertOptions options = {}) : options_(std::move(options)) {}

    // Converts the files in their order. Called again from inside the events (a drop handled
    // while a file converts), it converts that batch at once and leaves alone every file the
    // interrupted conversion holds. The outputs' folders are flushed to the disk before the
    // last file is told as done.
    BatchResult ConvertFiles(const std::vector<AnsiString>& paths, BatchEvents& events);

    // Converts one file, or with no path the process's standard input read to its end, into
    // output as a whole WAV file: the stream is decoded twice, once to count its samples for
    // the header and once to write them, so the header's sizes are known before it is written.
    // The output stream stays open; what it failed with is in the result.
    FileResult ConvertToStream(const std::optional<AnsiString>& path, crt::FILE* output,
                               BatchEvents& events);

private:
    struct Batch {
        // What the batch wrote so far, by identity, and the input each came from as the
        // messages name it: a later file of the batch does not replace it, whatever name it is
        // reached by.
        std::unordered_map<crt::FileId, AnsiString, crt::FileIdHash> written;
        FolderFlushes flushes;
        // The decoder's memory, taken by the first file and kept for the others.
        DecodeMemory decoding;
    };

    // last: the batch's folders are flushed once this file is done.
    FileResult convertFile(const AnsiString& path, BatchEvents& events, Batch& batch, bool last);
    void convert(FileResult& result, const AnsiString& opened, const AnsiString& outputPath,
                 const FileNames& said, BatchEvents& events, Batch& batch);
    void convertToStream(const std::optional<AnsiString>& path, FileResult& result,
                         const FileNames& said, crt::FILE* output, BatchEvents& events);
    FileNames said(const AnsiString& inputPath, const AnsiString& outputPath,
                   const FileNames& names) const;

    ConvertOptions options_;
    FilesInUse inUse_;
};

} // namespace extract
