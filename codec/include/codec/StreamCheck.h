// Whether a stream is one the encoder may write for these samples: it decodes to them exactly,
// each token whole and within what it has produced, and it ends with its last sample's token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace codec {

struct StreamCheck {
    std::string fault; // empty when the stream is right; else what is wrong, in words
    std::size_t literals = 0;
    std::size_t references = 0;
    std::size_t farthest = 0; // references of distance 4096
};

// Looks at every token, then decodes the stream as a file of its length.
StreamCheck CheckStream(std::span<const std::uint8_t> stream,
                        std::span<const std::uint8_t> samples);

} // namespace codec
