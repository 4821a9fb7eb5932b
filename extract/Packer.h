// The way back: sound files packed into streams, one after another, each beside its file (or in
// a folder) under its name with the stream's extension. A stream is written only once it is
// proven to decode to the samples; an existing file of the output name is kept unless asked.
#pragma once

#include "extract/Converter.h"
#include "extract/Results.h"

#include <base/AnsiString.h>

#include <crt/files.h>

#include <cstdint>
#include <optional>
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
    struct WrittenOutput {
        crt::FileId id;
        AnsiString from; // the shown name of the input it was packed from
    };

    FileResult packFile(const AnsiString& path, BatchEvents& events);

    PackOptions options_;
    std::vector<WrittenOutput> written_; // by this object: a later file does not replace them
};

} // namespace extract
