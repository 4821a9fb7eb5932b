// Compressed streams and WAV files built by hand, for comparing against what the converter
// writes.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Literal-only stream that decodes to the given raw bytes.
Bytes literalStream(const Bytes& raw);
// A stream of every kind of token, drawn from seed: literals; references of 1 to 16 bytes that
// reach back 1 to 4096 bytes, over bytes they repeat, and to before the start; whole groups of
// up to size bytes, the last token a literal. raw is what it decodes to, worked out byte by byte.
struct MixedStream {
    Bytes stream;
    Bytes raw;
};
MixedStream mixedStream(std::size_t size, std::uint32_t seed);
// The output bytes for raw bytes: each one XOR 0x80.
Bytes unsignedSamples(const Bytes& raw);
// A WAV file of the given samples as the converter writes it.
Bytes waveFile(const Bytes& samples);
