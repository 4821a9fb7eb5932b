// Proves a stream while it is produced: its bytes are decoded as they come and each sample is
// compared with the one that was packed, and its tokens are walked for what decoding cannot
// show (a reference before the first sample, an end that a decoder of the stream's length would
// read otherwise). Memory stays bounded by how far the stream lags behind its samples.
#pragma once

#include <codec/Decoder.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace extract {

class StreamVerifier {
public:
    StreamVerifier();

    // The next samples the stream must decode to, before the bytes that hold them.
    void Expect(std::span<const std::uint8_t> samples);
    // The stream's next bytes.
    void Check(std::span<const std::uint8_t> bytes);
    // The stream is whole. What is wrong with it, in words; empty when it decodes, as a file of
    // its length, to exactly the samples expected.
    std::string Finish();

    std::uint64_t SamplesProven() const { return proven_; }

private:
    void walk(std::span<const std::uint8_t> bytes);
    void compare();
    void fail(std::string fault);

    codec::Decoder decoder_;
    // Samples expected and not decoded yet: those from head_ on.
    std::vector<std::uint8_t> expected_;
    std::size_t head_ = 0;
    std::uint64_t proven_ = 0;
    std::string fault_;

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

} // namespace extract
