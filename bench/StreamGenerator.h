// A large compressed sample stream for the benchmarks: tokens drawn from a fixed seed, with
// literals and references of every length and distance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes about size bytes of stream to path; the same size always gives the same bytes.
void writeBenchmarkStream(const std::string& path, std::uint64_t size);

// A stream together with the raw bytes it decodes to. Its references reach back only over bytes
// it has produced, and it ends after a whole token, so the decoding is fully known.
struct KnownStream {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> raw;
};
KnownStream makeKnownStream(std::uint64_t seed, std::size_t size);
// The WAV file the converter writes for these raw bytes.
std::vector<std::uint8_t> waveFileOf(const std::vector<std::uint8_t>& raw);
