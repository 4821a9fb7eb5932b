// The RIFF WAVE header of an output: PCM, one channel, 8 bits, 22050 samples per second.
#pragma once

#include <crt/stream.h>

#include <array>
#include <cstdint>

namespace extract {

inline constexpr std::uint32_t kWaveHeaderSize = 44;
// The most samples a WAV file holds: the RIFF chunk's 32-bit size counts the 36 bytes of the
// header behind it and the samples.
inline constexpr std::uint64_t kMaxWaveSamples = 0xFFFFFFFFull - (kWaveHeaderSize - 8);

using WaveHeaderBytes = std::array<unsigned char, kWaveHeaderSize>;
// The header of a WAV file of this many samples (at most kMaxWaveSamples).
WaveHeaderBytes WaveHeader(std::uint64_t samples);
// Writes that header over the start of an output whose samples follow it.
void WriteWaveHeader(crt::FILE* output, std::uint64_t samples);

} // namespace extract
