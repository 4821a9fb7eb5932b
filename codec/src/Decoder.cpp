#include <codec/Decoder.h>
#include <codec/Format.h>

#include <algorithm>
#include <array>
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

// A reference from less than 16 samples back: what a byte-by-byte copy gives, in moves no
// longer than the distance, as a shorter distance repeats the bytes behind. Writes 16 bytes.
void copyNear(std::uint8_t* out, std::size_t distance)
{
    const std::uint8_t* from = out - distance;
    if (distance >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
        return;
    }
    // Four bytes one by one; the next four, then eight, from places where the bytes repeat at
    // least that far back (a multiple of the distance), so that each move reads only what is
    // written.
    static constexpr std::uint8_t kNextFour[8] = {0, 1, 2, 1, 0, 4, 4, 4};
    static constexpr std::uint8_t kNextEight[8] = {0, 1, 2, 2, 4, 3, 2, 1};
    out[0] = from[0];
    out[1] = from[1];
    out[2] = from[2];
    out[3] = from[3];
    std::memcpy(out + 4, from + kNextFour[distance], 4);
    std::memcpy(out + 8, from + kNextEight[distance], 8);
}

// Copies up to 16 samples from distance back; writes 16 bytes.
inline void copyReference(std::uint8_t* out, std::size_t distance)
{
    if (distance >= 16) [[likely]]
        std::memcpy(out, out - distance, 16);
    else
        copyNear(out, distance);
}

// Where a group's tokens lie, by its flag byte. A group is runs of literals, each but the last
// ending at a reference; the pairs of a run and the reference after it are kept right-aligned,
// in the last `references` places, so that decoding a group falls through into the first of them
// and goes on to the end.
struct GroupShape {
    std::uint8_t runAt[kGroupTokens + 1]; // from the flag byte; the last run's in the last place
    std::uint8_t runLength[kGroupTokens + 1];
    std::uint8_t referenceAt[kGroupTokens];
    std::uint8_t references;
    std::uint8_t size; // the flag byte and the tokens
    std::uint8_t unused[4];
};
static_assert(sizeof(GroupShape) == 32, "a shape is found by a shift");

constexpr GroupShape ShapeOf(unsigned flags)
{
    GroupShape shape{};
    std::uint8_t runAt[kGroupTokens + 1]{}, runLength[kGroupTokens + 1]{},
        referenceAt[kGroupTokens]{};
    int pairs = 0;
    std::uint8_t at = 1, run = 0;
    for (int token = 0; token < kGroupTokens; ++token) {
        if ((flags & FlagBit(token)) == 0) {
            ++run;
            ++at;
            continue;
        }
        runAt[pairs] = static_cast<std::uint8_t>(at - run);
        runLength[pairs] = run;
        referenceAt[pairs++] = at;
        at = static_cast<std::uint8_t>(at + 2);
        run = 0;
    }
    int first = kGroupTokens - pairs;
    for (int i = 0; i < pairs; ++i) {
        shape.runAt[first + i] = runAt[i];
        shape.runLength[first + i] = runLength[i];
        shape.referenceAt[first + i] = referenceAt[i];
    }
    shape.runAt[kGroupTokens] = static_cast<std::uint8_t>(at - run);
    shape.runLength[kGroupTokens] = run;
    shape.references = static_cast<std::uint8_t>(pairs);
    shape.size = at;
    return shape;
}

constexpr auto kShapes = [] {
    std::array<GroupShape, 256> shapes{};
    for (unsigned flags = 0; flags < 256; ++flags)
        shapes[flags] = ShapeOf(flags);
    return shapes;
}();

// A run of literals and the reference after it, the pair in place `pair` of the group's shape;
// returns where the next sample goes.
inline std::uint8_t* decodePair(const std::uint8_t* group, std::uint8_t* out,
                                const GroupShape& shape, int pair)
{
    moveLiterals(group + shape.runAt[pair], out);
    out += shape.runLength[pair];
    const std::uint8_t* reference = group + shape.referenceAt[pair];
    std::uint32_t word = ReferenceWord(reference[0], reference[1]);
    copyReference(out, DistanceOfWord(word));
    return out + LengthOfWord(word);
}

// Decodes groups from memory, each with kGroupLookahead bytes of input and kGroupRoom bytes of
// room in a stream that does not end within it, while one starts below stopIn and the samples
// have not reached stopOut; each told to the observer first where there is one. Returns where
// the next group starts.
const std::uint8_t* decodeInMemory(const std::uint8_t* in, const std::uint8_t* stopIn,
                                   std::uint8_t*& samples, const std::uint8_t* stopOut,
                                   GroupObserver* observer)
{
    std::uint8_t* out = samples; // a local, which the samples written cannot alias
    while (in < stopIn && out < stopOut) {
        if (observer != nullptr)
            observer->Group();
        const GroupShape& shape = kShapes[*in];
        switch (shape.references) {
        case 8:
            out = decodePair(in, out, shape, 0);
            [[fallthrough]];
        case 7:
            out = decodePair(in, out, shape, 1);
            [[fallthrough]];
        case 6:
            out = decodePair(in, out, shape, 2);
            [[fallthrough]];
        case 5:
            out = decodePair(in, out, shape, 3);
            [[fallthrough]];
        case 4:
            out = decodePair(in, out, shape, 4);
            [[fallthrough]];
        case 3:
            out = decodePair(in, out, shape, 5);
            [[fallthrough]];
        case 2:
            out = decodePair(in, out, shape, 6);
            [[fallthrough]];
        case 1:
            out = decodePair(in, out, shape, 7);
            [[fallthrough]];
        default:
            break;
        }
        // The last run; with no reference, eight literals in one move.
        moveLiterals(in + shape.runAt[kGroupTokens], out);
        out += shape.runLength[kGroupTokens];
        in += shape.size;
    }
    samples = out;
    return in;
}

} // namespace

Decoder::Decoder(std::uint32_t streamLength, std::size_t blockSize)
    : length_(streamLength), blockSize_(std::max<std::size_t>(blockSize, 1)),
      memory_(new std::uint8_t[kWindowSize + blockSize_ + kGroupRoom]),
      block_(memory_.get() + kWindowSize), blockEnd_(block_ + blockSize_), out_(block_)
{
    std::memset(memory_.get(), kSilence, kWindowSize);
}

void Decoder::Restart(std::uint32_t streamLength)
{
    length_ = streamLength;
    out_ = block_ = memory_.get() + kWindowSize;
    taken_ = consumed_ = read_ = 0;
    inputEnded_ = pastEnd_ = pastEndTold_ = false;
    phase_ = Phase::GroupStart;
    started_ = haveFirst_ = false;
    flags_ = 0;
    tokensLeft_ = 0;
    first_ = 0;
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
    std::uint8_t* stopOut = out_ + room;
    in = decodeInMemory(in, in + std::min(starts, untilLimit), out_, stopOut, limits.observer);
    // A group at the position limit is told before the decode stops there.
    auto decoded = static_cast<std::uint64_t>(in - from);
    if (decoded >= untilLimit && out_ < stopOut) {
        if (limits.observer != nullptr)
            limits.observer->Group();
        started_ = true;
    }
    consumed_ += decoded;
    read_ += decoded;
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
                decodeGroups(in, end, limits);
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
                // One group, told already.
                in = decodeInMemory(in, in + 1, out_, out_ + 1, nullptr);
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
