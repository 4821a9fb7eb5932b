// The decoder of compressed sample streams on files: the format's decoder (codec/) fed from the
// input's read buffer, its samples written to the output, its groups and tenths told.
#pragma once

#include "extract/WaveHeader.h"

#include <batch/Events.h>

#include <codec/Decoder.h>
#include <crt/stream.h>

#include <cstdint>
#include <optional>

namespace extract {

// Told of the decoder's progress: Group() before each group of eight tokens, every 9 to 17 input
// bytes, and Tenth() as the input position passes into a new tenth of inputLength (0 at the
// start), counted from the start of the file, so a stream behind an offset starts past 0, told
// after the group it starts in.
using DecodeObserver = batch::Progress;

enum class DecodeEnd {
    Finished,        // inputLength bytes were decoded
    ReadFailed,      // the input stream failed (its error code tells why)
    WriteFailed,     // the output stream failed
    InputEndedEarly, // the file ended before inputLength bytes
    OutputTooLarge,  // more than sampleLimit samples came out
};

struct DecodeResult {
    DecodeEnd end = DecodeEnd::Finished;
    std::uint64_t samples = 0; // bytes appended to the output
    // The last token was cut short by the end of the file, and the decoder read past it: such
    // reads give 0xFF, as the format defines.
    bool readPastEnd = false;
};

// The memory a decode works in, taken by the first and kept for the next: a batch of files
// takes it once.
class DecodeMemory {
public:
    // A decoder for a stream of this length, its samples in blocks of blockSize.
    codec::Decoder& Decoder(std::uint32_t inputLength, std::size_t blockSize);

private:
    std::optional<codec::Decoder> decoder_;
};

// Decodes inputLength bytes of the stream from startOffset on, appending the samples to output
// from its current position; the sample window that references copy from starts as silence.
// The decode stops within a group of any failure, of an input that ends early and of passing
// sampleLimit. Both streams stay open.
//
// The groups are decoded from the input's read buffer in place; the samples go out in blocks of
// the output's buffer size (crt::fbufsize), so the kernel is entered once per buffer either way.
// memory: where the decode works, when it is kept for others; none, its own.
DecodeResult ExtractPcm(crt::FILE* input, crt::FILE* output, std::uint32_t inputLength,
                        int startOffset, DecodeObserver& observer,
                        std::uint64_t sampleLimit = kMaxWaveSamples,
                        DecodeMemory* memory = nullptr);

} // namespace extract
