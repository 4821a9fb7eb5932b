// What an input must hold to be converted: a length the decoder and a WAV file can take, and no
// WAV file, which would decode into noise.
#pragma once

#include <batch/FileChecks.h>

#include <cstdint>

namespace extract {

// The input opened and checked, for an output that is no file of its own; length is then at
// most 0xFFFFFFFF.
batch::CheckedFile CheckInput(const AnsiString& path, const batch::FileNames& said);
// Why an input of this length, open at its start, cannot be converted; empty when it can. The
// stream is at its start again afterwards. isFile: the input is a file, not standard input.
batch::Message CheckContent(crt::FILE* input, std::int64_t length, const batch::FileNames& said,
                            bool isFile);

} // namespace extract
