// Whether a stream is one the encoder may write for these samples: it decodes to them exactly,
// each token whole and within what it has produced, and it ends with its last sample's token.
#pragma once

#include <codec/Decoder.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace codec {

struct StreamCheck {
    std::string fault; // empty when the stream is right; else what is wrong, in words
    std::size_t literals = 0;
    std::size_t references = 0;
    std::size_t farthest = 0; // references of distance 4096
};

// The check fed in pieces, before the stream's length is known: its bytes are decoded as they
// come and each sample is compared with the one expected, and its tokens are walked for what
// decoding cannot show (a reference before the first sample, an end that a decoder of the
// stream's length would read otherwise). Memory is bounded by how far the bytes lag behind the
// samples expected.
class StreamChecker {
public:
    StreamChecker();

    // The next samples the stream must decode to, before the bytes that hold them.
    void Expect(std::span<const std::uint8_t> samples);
    // The stream's next bytes.
    void Check(std::span<const std::uint8_t> bytes);
    // The stream is whole: the first fault found, if any, and its tokens.
    StreamCheck Finish();

    std::uint64_t SamplesProven() const { return proven_; }

private:
    void walk(std::span<const std::uint8_t> bytes);
    void compare();
    void fail(std::string fault);

    Decoder decoder_;
    // Samples expected and not decoded yet: those from head_ on.
    std::vector<std::uint8_t> expected_;
    std::size_t head_ = 0;
    std::uint64_t proven_ = 0;
    std::uint64_t beyond_ = 0; // samples decoded past those expected
    StreamCheck check_;

    // The token walk: where the stream is in its group.
    std::uint64_t offset_ = 0;   // bytes walked
    std::uint64_t produced_ = 0; // samples the tokens walked yield
    unsigned flags_ = 0;
    int tokensLeft_ = 0; // in the open group
    bool lastWasFlag_ = false;
    bool haveFirst_ = false; // a reference's first byte, waiting for its second
    std::uint8_t first_ = 0;
    std::size_t lastLength_ = 0; // samples of the last whole token
};

// The whole stream at once.
StreamCheck CheckStream(std::span<const std::uint8_t> stream,
                        std::span<const std::uint8_t> samples);

} // namespace codec
