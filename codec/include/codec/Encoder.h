// The encoder: samples in, the smallest stream the format allows out.
//
//   codec::Encoder encoder;
//   encoder.Add(samples);                    // as often as there are samples
//   write(encoder.Output()), encoder.Take(encoder.Output().size());
//   if (encoder.Finish() != codec::EncodeError::None) ...;
//   write(encoder.Output());                 // the rest of the stream
//
// The parse is the cheapest path over the positions (see OptimalParse.h), its matches the exact
// longest ones (MatchFinder.h). Samples are parsed in blocks, the window carried from one to the
// next, so that memory stays the same for any length: a block's start is given out only up to
// where the cheapest paths to the block's last nodes meet, so the parse stays exact across
// blocks. Where they do not meet within half a block, as in a long run that two cheapest parses
// follow out of step, the block is cut at its end: that may cost as much as its last 15 samples
// as literals, in practice a byte or three, and Stats() tells the most it cost.
//
// What it writes always ends with a literal, the last sample, and never with a flag byte; no
// reference reaches before the first sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace codec {

enum class EncodeError {
    None,
    NoSamples, // every stream decodes to at least one sample: nothing cannot be packed
    TooLong,   // the stream is 4 GiB or more, which no decoder's 32-bit length reaches
};

struct EncoderOptions {
    // Samples parsed together: memory grows by about 10 bytes for each. At least 64.
    std::size_t blockSize = std::size_t{1} << 20;
};

struct EncoderStats {
    std::uint64_t blocks = 0; // parsed, the last one included
    std::uint64_t cuts = 0;   // blocks cut at their end, where the parse may lose a little
    // At most this many bits more than the cheapest parse of the whole input: what the cuts
    // may have cost, each at most the 15 samples before it as literals.
    std::uint64_t cutBits = 0;
};

class Encoder {
public:
    explicit Encoder(const EncoderOptions& options = {});
    ~Encoder();
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The next samples, unsigned 8-bit as a WAV file holds them.
    void Add(std::span<const std::uint8_t> samples);
    // Parses what is left; after it, Output() holds the rest of the stream.
    EncodeError Finish();

    // Stream bytes ready and not taken yet, and taking the first count of them.
    std::span<const std::uint8_t> Output() const;
    void Take(std::size_t count);

    std::uint64_t Samples() const;
    EncoderStats Stats() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct EncodedStream {
    EncodeError error = EncodeError::None;
    std::vector<std::uint8_t> stream;
};
EncodedStream EncodeSamples(std::span<const std::uint8_t> samples,
                            const EncoderOptions& options = {});

} // namespace codec
