// Samples into the smallest stream the format allows (codec::Encoder), each byte proven by a
// codec::StreamChecker before the stream is called whole. The bytes go to a sink as they are made,
// so that a file of any length is packed in the same memory.
#pragma once

#include <batch/Messages.h>

#include <codec/Encoder.h>
#include <codec/StreamCheck.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace pack {

class StreamPacker {
public:
    // Takes the stream's bytes in order.
    using Sink = std::function<void(std::span<const std::uint8_t>)>;

    explicit StreamPacker(Sink sink) : sink_(std::move(sink)) {}

    // Why there is no stream: the reason, and what the proof found (CheckFailed).
    struct Failure {
        batch::Reason reason = batch::Reason::None;
        std::string fault;
    };

    void Add(std::span<const std::uint8_t> samples);
    // Packs the rest. No reason when the stream is whole and proven.
    Failure Finish();

    std::uint64_t Samples() const { return encoder_.Samples(); }
    std::uint64_t Bytes() const { return bytes_; }

private:
    void drain();

    Sink sink_;
    codec::Encoder encoder_;
    codec::StreamChecker checker_;
    std::uint64_t bytes_ = 0;
    std::vector<std::uint8_t> tampered_;
};

namespace testing {

// Lets a test change the stream's bytes on their way from the encoder (to the checker and the
// output alike), as a faulty encoder would, for as long as the object lives.
class ScopedStreamTamper {
public:
    // offset: of the first byte in the whole stream.
    using Tamper = std::function<void(std::uint64_t offset, std::span<std::uint8_t> bytes)>;
    explicit ScopedStreamTamper(Tamper tamper);
    ~ScopedStreamTamper();
    ScopedStreamTamper(const ScopedStreamTamper&) = delete;
    ScopedStreamTamper& operator=(const ScopedStreamTamper&) = delete;
};

} // namespace testing
} // namespace pack
