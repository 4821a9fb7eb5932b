// The checks made before a file is converted: that it is a regular file that opens, that its
// output can be written without harming it or anything else, and that its length is one the
// decoder and a WAV file can take.
#pragma once

#include "extract/FilesInUse.h"
#include "extract/Results.h"

#include <base/AnsiString.h>

#include <crt/stream.h>

#include <cstdint>
#include <memory>

namespace extract {

struct CloseStream {
    void operator()(crt::FILE* stream) const { crt::fclose(stream); }
};
using InputStream = std::unique_ptr<crt::FILE, CloseStream>;

struct CheckedFile {
    AnsiString failure; // why the file cannot be converted; empty when it can
    InputStream input;  // open for reading when it can
    std::uint32_t length = 0;
    FilesInUse::Entry entry; // what its conversion will hold; the temporary file comes later
};

CheckedFile CheckFile(const AnsiString& path, const AnsiString& outputPath, const FileNames& names);

// The checks of the input alone: a regular file that opens. Fills failure, input and entry.input.
CheckedFile CheckInput(const AnsiString& path, const FileNames& names);
// The checks of the output for an input that passed CheckInput: that writing it harms nothing.
// Fills checked.failure, or checked.entry's output and existing output.
void CheckOutput(const AnsiString& outputPath, const FileNames& names, CheckedFile& checked);

} // namespace extract
