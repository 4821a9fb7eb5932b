// The RIFF WAVE header of an output: PCM, one channel, 8 bits, 22050 samples per second.
#pragma once

#include <crt/stream.h>

#include <cstdint>

namespace extract {

inline constexpr std::uint32_t kWaveHeaderSize = 44;
// The most samples a WAV file holds: its sizes are 32-bit, and the whole file's length, header
// included, is one of them.
inline constexpr std::uint64_t kMaxWaveSamples = 0xFFFFFFFFull - kWaveHeaderSize;

// Writes the header over the start of an output of outputLength bytes in all: the header and
// the outputLength - 44 samples behind it.
void WriteWaveHeader(crt::FILE* output, std::uint32_t outputLength);

} // namespace extract
