#include <codec/Decoder.h>
#include <codec/Format.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace codec {
namespace {

// Literals move eight at a time (also the none after a group's last token) and references
// sixteen at a time, so a group decoded in one go reads up to 8 bytes past its end and writes up
// to 16 past its last sample.
constexpr std::size_t kGroupLookahead = kMaxGroupBytes + 8;
constexpr std::size_t kGroupRoom = kMaxGroupSamples + 16;

inline void moveLiterals(const std::uint8_t* in, std::uint8_t* out)
{
    std::uint64_t eight;
    std::memcpy(&eight, in, 8);
    eight ^= kSignBit * 0x0101010101010101u;
    std::memcpy(out, &eight, 8);
}

// Moves no longer than the distance copy what a byte-by-byte copy would; a shorter distance
// repeats the bytes behind, so it goes byte by byte.
inline void copyReference(std::uint8_t* out, std::size_t distance, std::size_t length)
{
    const std::uint8_t* from = out - distance;
    if (distance >= 16) {
        std::memcpy(out, from, 16);
    } else if (distance >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
    } else {
        for (std::size_t i = 0; i < length; ++i)
            out[i] = from[i];
    }
}

// One group from memory, with kGroupLookahead bytes of input and kGroupRoom bytes of room, in
// a stream that does not end within it.
inline void decodeGroup(const std::uint8_t*& in, std::uint8_t*& out)
{
    // The flags from the top bit down, a 1 below the eighth: each run of literals ends at a
    // reference or at that mark.
    std::uint32_t tokens = std::uint32_t{*in++} << 24 | 1u << 23;
    for (;;) {
        int literals = std::countl_zero(tokens);
        moveLiterals(in, out);
        in += literals;
        out += literals;
        tokens <<= literals;
        if (tokens == 1u << 31)
            return;
        tokens <<= 1;
        std::size_t length = LengthOf(in[1]);
        copyReference(out, DistanceOf(in[0], in[1]), length);
        in += 2;
        out += length;
    }
}

} // namespace

Decoder::Decoder(std::uint32_t streamLength, std::size_t blockSize)
    : length_(streamLength), blockSize_(std::max<std::size_t>(blockSize, 1)),
      memory_(new std::uint8_t[kWindowSize + blockSize_ + kGroupRoom]),
      block_(memory_.get() + kWindowSize), blockEnd_(block_ + blockSize_), out_(block_)
{
    std::memset(memory_.get(), kSilence, kWindowSize);
}

void Decoder::Take(std::size_t count)
{
    auto pending = static_cast<std::size_t>(out_ - block_);
    // The window and the samples not taken move to the front.
    std::memmove(memory_.get(), block_ + count - kWindowSize, kWindowSize + pending - count);
    taken_ += count;
    out_ -= count;
}

DecodeStatus Decoder::Decode(std::span<const std::uint8_t>& input, const DecodeLimits& limits)
{
    const std::uint8_t* in = input.data();
    DecodeStatus status = decodeBytes(in, input.data() + input.size(), limits);
    input = input.subspan(static_cast<std::size_t>(in - input.data()));
    return status;
}

bool Decoder::fitsInOneGo(const std::uint8_t* in, const std::uint8_t* end) const
{
    return static_cast<std::size_t>(end - in) >= kGroupLookahead &&
           length_ - consumed_ > kMaxGroupBytes;
}

template <bool kTell>
void Decoder::decodeGroups(const std::uint8_t*& in, const std::uint8_t* end,
                           const DecodeLimits& limits)
{
    if (!fitsInOneGo(in, end))
        return;
    // Groups may start below in + starts: each with its lookahead in the input, none reaching
    // the stream's end; and below in + untilLimit, before the position limit.
    std::uint64_t starts = std::min(static_cast<std::uint64_t>(end - in) - kGroupLookahead + 1,
                                    length_ - consumed_ - kMaxGroupBytes);
    std::uint64_t untilLimit = limits.position > read_ ? limits.position - read_ : 0;
    // And none once the block is full or more samples than the limit are decoded.
    auto room = static_cast<std::uint64_t>(blockEnd_ - out_);
    if (std::uint64_t allowed = limits.samples - SamplesDecoded(); allowed < room)
        room = allowed + 1;
    const std::uint8_t* from = in;
    const std::uint8_t* stopIn = in + std::min(starts, untilLimit);
    std::uint8_t* out = out_;
    std::uint8_t* stopOut = out_ + room;
    GroupObserver* observer = limits.observer;
    while (in < stopIn && out < stopOut) {
        if constexpr (kTell)
            observer->Group();
        decodeGroup(in, out);
    }
    // A group at the position limit is told before the decode stops there.
    auto decoded = static_cast<std::uint64_t>(in - from);
    if (decoded >= untilLimit && out < stopOut) {
        if constexpr (kTell)
            observer->Group();
        started_ = true;
    }
    consumed_ += decoded;
    read_ += decoded;
    out_ = out;
}

DecodeStatus Decoder::decodeBytes(const std::uint8_t*& in, const std::uint8_t* end,
                                  const DecodeLimits& limits)
{
    // The next byte: from the input, or -1 once it has ended; false when it is used up first.
    auto next = [&](std::uint32_t& byte) {
        if (in < end) {
            byte = *in++;
            ++read_;
        } else if (inputEnded_) {
            byte = 0xFFFFFFFFu;
            pastEnd_ = true;
        } else {
            return false;
        }
        ++consumed_;
        return true;
    };
    for (;;) {
        switch (phase_) {
        case Phase::Ended:
            return DecodeStatus::Ended;
        case Phase::GroupStart: {
            if (!started_) {
                if (pastEnd_ && !pastEndTold_) {
                    pastEndTold_ = true;
                    return DecodeStatus::PastEnd;
                }
                if (SamplesDecoded() > limits.samples)
                    return DecodeStatus::SampleLimit;
                if (out_ >= blockEnd_)
                    return DecodeStatus::OutputFull;
                const std::uint8_t* before = in;
                if (limits.observer != nullptr)
                    decodeGroups<true>(in, end, limits);
                else
                    decodeGroups<false>(in, end, limits);
                if (in != before && !started_)
                    continue; // at a new group's start, where the limits are looked at again
                if (!started_ && limits.observer != nullptr)
                    limits.observer->Group();
                started_ = true;
            }
            // Told of the group, the observer may have a tenth to show.
            if (read_ >= limits.position)
                return DecodeStatus::PositionLimit;
            started_ = false;
            if (fitsInOneGo(in, end)) {
                const std::uint8_t* from = in;
                decodeGroup(in, out_);
                consumed_ += static_cast<std::uint64_t>(in - from);
                read_ += static_cast<std::uint64_t>(in - from);
                continue;
            }
            // This group byte by byte: the input or the stream ends within it.
            phase_ = Phase::Flags;
            [[fallthrough]];
        }
        case Phase::Flags: {
            std::uint32_t byte;
            if (!next(byte))
                return DecodeStatus::NeedInput;
            flags_ = byte & 0xFF;
            tokensLeft_ = kGroupTokens;
            phase_ = Phase::Tokens;
            [[fallthrough]];
        }
        case Phase::Tokens:
            while (tokensLeft_ > 0) {
                std::uint32_t byte;
                if ((flags_ & FlagBit(kGroupTokens - tokensLeft_)) == 0) {
                    if (!next(byte))
                        return DecodeStatus::NeedInput;
                    --tokensLeft_;
                    *out_++ = SampleOf(byte);
                    if (StreamEnds(consumed_, length_)) {
                        phase_ = Phase::Ended;
                        return DecodeStatus::Ended;
                    }
                    continue;
                }
                if (!haveFirst_) {
                    if (!next(first_))
                        return DecodeStatus::NeedInput;
                    haveFirst_ = true;
                }
                if (!next(byte))
                    return DecodeStatus::NeedInput;
                haveFirst_ = false;
                --tokensLeft_;
                std::size_t distance = DistanceOf(first_, byte);
                // Both bytes count before the first sample: a reference that ends the stream
                // yields one.
                bool ends = StreamEnds(consumed_, length_);
                std::size_t length = ends ? 1 : LengthOf(byte);
                for (std::size_t i = 0; i < length; ++i, ++out_)
                    *out_ = *(out_ - distance);
                if (ends) {
                    phase_ = Phase::Ended;
                    return DecodeStatus::Ended;
                }
            }
            phase_ = Phase::GroupStart;
            break;
        }
    }
}

DecodedStream DecodeStream(std::span<const std::uint8_t> stream)
{
    DecodedStream decoded;
    if (stream.empty())
        return decoded;
    // A byte yields at most 8 samples, and the block needs no more room.
    auto length = static_cast<std::uint32_t>(stream.size());
    Decoder decoder(
        length, std::min<std::size_t>(Decoder::kDefaultBlockSize, 8 * std::size_t{length} + 16));
    for (;;) {
        DecodeStatus status = decoder.Decode(stream);
        if (status == DecodeStatus::NeedInput)
            decoder.EndInput();
        if (status == DecodeStatus::OutputFull || status == DecodeStatus::Ended) {
            std::span<const std::uint8_t> samples = decoder.Samples();
            decoded.samples.insert(decoded.samples.end(), samples.begin(), samples.end());
            decoder.Take(samples.size());
        }
        if (status == DecodeStatus::Ended)
            break;
    }
    decoded.readPastEnd = decoder.ReadPastEnd();
    return decoded;
}

} // namespace codec
