// Compressed streams and WAV files built by hand, for comparing against what the converter
// writes.
#pragma once

#include <cstdint>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Literal-only stream that decodes to the given raw bytes.
Bytes literalStream(const Bytes& raw);
// The output bytes for raw bytes: each one XOR 0x80.
Bytes unsignedSamples(const Bytes& raw);
// A WAV file of the given samples as the converter writes it.
Bytes waveFile(const Bytes& samples);
