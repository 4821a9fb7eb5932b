// The checks made before a file is converted: that it is a regular file that opens, that what
// it holds can be a stream (it has a length the decoder and a WAV file can take, and is no WAV
// file), and that its output can be written without harming it or anything else. The packer
// takes the first and the last of them. A refusal says what cannot be done with the file:
// "Cannot convert x.snd: ...", "Cannot pack x.wav: ...".
#pragma once

#include "extract/FilesInUse.h"
#include "extract/Results.h"

#include <base/AnsiString.h>

#include <crt/files.h>
#include <crt/stream.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace extract {

struct CloseStream {
    void operator()(crt::FILE* stream) const { crt::fclose(stream); }
};
using InputStream = std::unique_ptr<crt::FILE, CloseStream>;

struct CheckedFile {
    Message failure;   // why the file cannot be converted; empty when it can
    InputStream input; // open for reading when it can
    std::uint32_t length = 0;
    FilesInUse::Entry entry; // what its conversion will hold; the temporary file comes later
};

// What a look at a name found, a symbolic link not followed: the name, or the errno of none.
struct NameSeen {
    std::optional<crt::PathInfo> info;
    int error = 0;
};

// The messages name the files by said: their shown names or their paths. outputSeen: a look at
// the output's name just taken, which spares another where it tells all (no file, a regular
// file).
CheckedFile CheckFile(const AnsiString& path, const AnsiString& outputPath, const FileNames& said,
                      const NameSeen* outputSeen = nullptr);
// The checks of the input alone, for an output that is no file of its own.
CheckedFile CheckInput(const AnsiString& path, const FileNames& said);
// The parts of CheckFile, for the packer; work: what the refusals say is done to the input.
// That the input is a regular file that opens, whatever it holds. Fills failure, or input and
// entry.input.
CheckedFile OpenInput(const AnsiString& path, const FileNames& said, Work work);
// That writing the output of an input that opened harms nothing. Fills checked.failure (and
// closes the input), or checked.entry's output and existing output.
void CheckOutput(const AnsiString& outputPath, const FileNames& said, CheckedFile& checked,
                 Work work, const NameSeen* outputSeen = nullptr);
// Why an input of this length, open at its start, cannot be converted; empty when it can. The
// stream is at its start again afterwards. isFile: the input is a file, not standard input.
Message CheckContent(crt::FILE* input, std::int64_t length, const FileNames& said, bool isFile);

} // namespace extract
