// The way back: sound files packed into streams, one after another, each beside its file (or in
// a folder) under its name with the stream's extension. A stream is written only once it is
// proven to decode to the samples; an existing file of the output name is kept unless asked.
#pragma once

#include "extract/Converter.h"
#include "extract/Results.h"
#include "extract/SafeOutput.h"

#include <base/AnsiString.h>

#include <crt/files.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace extract {

struct PackOptions {
    // Where the streams go, under the inputs' names; empty: each beside its input.
    AnsiString outputFolder;
    AnsiString extension = ".snd";
    // An existing file of the output name is replaced (unless it is read-only).
    bool replace = false;
    // Converted samples are dithered as they become 8-bit; else rounded.
    bool dither = true;
    // Messages name the files by their paths as given instead of their file names.
    bool pathsInMessages = false;
};

class Packer {
public:
    explicit Packer(PackOptions options = {}) : options_(std::move(options)) {}

    // Packs the files in their order. The events' tenths follow the input's samples.
    BatchResult PackFiles(const std::vector<AnsiString>& paths, BatchEvents& events);
    // Packs one file, or with no path standard input, into stream, whole and proven; the
    // stream is empty unless the result is Converted.
    FileResult PackToMemory(const std::optional<AnsiString>& path,
                            std::vector<std::uint8_t>& stream, BatchEvents& events);

private:
    struct Batch {
        // What the batch wrote so far, by identity, and the input each came from as the
        // messages name it: a later file of the batch does not replace it, whatever name it is
        // reached by.
        std::unordered_map<crt::FileId, AnsiString, crt::FileIdHash> written;
        FolderFlushes flushes;
    };

    // last: the batch's folders are flushed once this file is done.
    FileResult packFile(const AnsiString& path, BatchEvents& events, Batch& batch, bool last);
    void pack(FileResult& result, const AnsiString& opened, const AnsiString& outputPath,
              const FileNames& said, BatchEvents& events, Batch& batch);
    void packToMemory(const std::optional<AnsiString>& path, FileResult& result,
                      const FileNames& said, std::vector<std::uint8_t>& stream,
                      BatchEvents& events);

    PackOptions options_;
};

} // namespace extract
