// The decoder: resumable, fed the stream in pieces of any size, its samples collected in blocks
// behind the window that references copy from.
//
//   codec::Decoder decoder(streamLength);
//   for (;;) {
//       codec::DecodeStatus status = decoder.Decode(input);  // takes from input's front
//       if (status == codec::DecodeStatus::Ended) break;
//       if (status == codec::DecodeStatus::NeedInput) input = more(), or decoder.EndInput();
//       if (status == codec::DecodeStatus::OutputFull) write(decoder.Samples()), decoder.Take(...);
//   }
//
// Where the decode stops within a group (input used up, the stream's end) is exactly where the
// format says; limits and block ends stop it only at a group's start, before its flag byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace codec {

// Told of each group as it starts, before its flag byte is read.
class GroupObserver {
public:
    virtual void Group() = 0;

protected:
    ~GroupObserver() = default;
};

struct DecodeLimits {
    // Stop at a group's start once more samples than this are decoded.
    std::uint64_t samples = std::numeric_limits<std::uint64_t>::max();
    // Stop at the first group that starts at or past this input position, once the observer
    // has been told of it (going on does not tell it again).
    std::uint64_t position = std::numeric_limits<std::uint64_t>::max();
    // Told of every group, where set; without one the groups run without a call.
    GroupObserver* observer = nullptr;
};

enum class DecodeStatus {
    Ended,         // the stream's length is reached: every sample is decoded
    NeedInput,     // the input is used up, maybe within a token: give more, or EndInput()
    OutputFull,    // at a group's start, a block of samples is full: Take() some
    SampleLimit,   // at a group's start, more than limits.samples are decoded
    PositionLimit, // at a group's start at or past limits.position, the observer told
    // At the first group's start after a read past the end of the input. Going on reads -1
    // for every byte; a caller that knows the stream was cut short stops here.
    PastEnd,
};

class Decoder {
public:
    static constexpr std::size_t kDefaultBlockSize = 64 * 1024;

    // streamLength, at least 1: the stream's bytes, which decide where it ends. Samples collect
    // until a block of blockSize (at least 1) is full.
    explicit Decoder(std::uint32_t streamLength, std::size_t blockSize = kDefaultBlockSize);
    // Starts on another stream, in the same memory and with the same block size.
    void Restart(std::uint32_t streamLength);

    // Decodes from input's front, taking the bytes it reads.
    DecodeStatus Decode(std::span<const std::uint8_t>& input, const DecodeLimits& limits = {});
    // There is no more input: from now on every read gives -1, as the format defines.
    void EndInput() { inputEnded_ = true; }

    // The samples decoded and not taken yet (unsigned, as a WAV file holds them).
    std::span<const std::uint8_t> Samples() const
    {
        return {block_, static_cast<std::size_t>(out_ - block_)};
    }
    // Takes the first count of them.
    void Take(std::size_t count);

    std::uint64_t SamplesDecoded() const
    {
        return taken_ + static_cast<std::uint64_t>(out_ - block_);
    }
    std::uint64_t BytesRead() const { return read_; }
    // A token was read past the end of the input.
    bool ReadPastEnd() const { return pastEnd_; }
    std::size_t BlockSize() const { return blockSize_; }

private:
    enum class Phase { GroupStart, Flags, Tokens, Ended };

    DecodeStatus decodeBytes(const std::uint8_t*& in, const std::uint8_t* end,
                             const DecodeLimits& limits);
    // A group can be decoded straight from memory: the input holds it and more, and the stream
    // does not end within it.
    bool fitsInOneGo(const std::uint8_t* in, const std::uint8_t* end) const;
    void decodeGroups(const std::uint8_t*& in, const std::uint8_t* end, const DecodeLimits& limits);

    std::uint64_t length_;
    std::size_t blockSize_;
    std::unique_ptr<std::uint8_t[]> memory_; // the window, then the block and room for a group
    std::uint8_t* block_;                    // the first sample not taken
    std::uint8_t* blockEnd_;
    std::uint8_t* out_; // where the next sample goes
    std::uint64_t taken_ = 0;
    std::uint64_t consumed_ = 0; // bytes read, reads past the end included
    std::uint64_t read_ = 0;     // bytes taken from the input
    bool inputEnded_ = false;
    bool pastEnd_ = false;
    bool pastEndTold_ = false;
    // Within a group: its flags, the tokens left, a reference's first byte where the input
    // ended after it.
    Phase phase_ = Phase::GroupStart;
    bool started_ = false; // past the group's start checks, the observer told
    unsigned flags_ = 0;
    int tokensLeft_ = 0;
    bool haveFirst_ = false;
    std::uint32_t first_ = 0;
};

// A whole stream in memory, decoded as a file of its length would be.
struct DecodedStream {
    std::vector<std::uint8_t> samples;
    bool readPastEnd = false; // its last token was cut short
};
// stream: at least one byte.
DecodedStream DecodeStream(std::span<const std::uint8_t> stream);

} // namespace codec
