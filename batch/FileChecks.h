// The checks made before a file of a batch is taken, whatever its job: that it is a regular file
// that opens, and that its output can be written without harming it or anything else. What its
// content must be is the job's to check. A refusal says what cannot be done with the file:
// "Cannot convert x.snd: ...", "Cannot pack x.wav: ...".
#pragma once

#include "batch/FilesInUse.h"
#include "batch/Results.h"

#include <base/AnsiString.h>

#include <crt/files.h>
#include <crt/stream.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace batch {

struct CloseStream {
    void operator()(crt::FILE* stream) const { crt::fclose(stream); }
};
using InputStream = std::unique_ptr<crt::FILE, CloseStream>;

struct CheckedFile {
    Message failure;         // why the file cannot be converted; empty when it can
    InputStream input;       // open for reading when it can
    std::int64_t length = 0; // as the open file tells it
    FilesInUse::Entry entry; // what its conversion will hold; the temporary file comes later
};

// What a look at a name found, a symbolic link not followed: the name, or the errno of none.
struct NameSeen {
    std::optional<crt::PathInfo> info;
    int error = 0;
};

// That the input is a regular file that opens, whatever it holds; work: what the refusals say
// is done to it. Fills failure, or input, length and entry.input. The messages name the files
// by said: their shown names or their paths.
CheckedFile OpenInput(const AnsiString& path, const FileNames& said, Work work);
// The process's standard input, where it can be read more than once and sought (crt::fspool):
// a pipe copied into the temporary folder up to most bytes, a file read as it is. Fills failure,
// or input and length (entry stays empty: standard input is no file of the batch's).
CheckedFile OpenStandardInput(std::uint64_t most, const FileNames& said, Work work);
// That writing the output of an input that opened harms nothing. Fills checked.failure (and
// closes the input), or checked.entry's output and existing output. outputSeen: a look at the
// output's name just taken, which spares another where it tells all (no file, a regular file).
void CheckOutput(const AnsiString& outputPath, const FileNames& said, CheckedFile& checked,
                 Work work, const NameSeen* outputSeen = nullptr);

} // namespace batch
