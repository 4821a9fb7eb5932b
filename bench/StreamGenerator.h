// Large compressed sample streams for the benchmarks, tokens drawn from a fixed seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class StreamMix {
    // Half the tokens are references, of every length and distance: about 2.9 bytes out per
    // byte in.
    ReferenceHeavy,
    // Four tokens in five are literals; a quarter of the references reach back at most 32
    // bytes, many of them over bytes they repeat: about 1.9 bytes out per byte in.
    LiteralHeavy,
};
const char* nameOf(StreamMix mix);

// Writes about size bytes of stream to path; the same size always gives the same bytes.
void writeBenchmarkStream(const std::string& path, std::uint64_t size,
                          StreamMix mix = StreamMix::ReferenceHeavy);

// A stream together with the raw bytes it decodes to. Its references reach back only over bytes
// it has produced, and it ends after a whole token, so the decoding is fully known.
struct KnownStream {
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> raw;
};
KnownStream makeKnownStream(std::uint64_t seed, std::size_t size);
// The WAV file the converter writes for these raw bytes.
std::vector<std::uint8_t> waveFileOf(const std::vector<std::uint8_t>& raw);
