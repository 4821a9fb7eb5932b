#include "extract/Decoder.h"

#include "extract/OutputWindow.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace extract {
namespace {

// A group is a flag byte and eight tokens of one or two bytes; it yields up to 8 * 16 samples.
constexpr std::size_t kGroupInput = 17;
// Literals move eight at a time (also the none after the last token) and references sixteen at
// a time, so a group decoded in one go reads up to 8 bytes past its end and writes up to 16
// past its last sample.
constexpr std::size_t kGroupLookahead = kGroupInput + 8;
constexpr std::size_t kGroupRoom = 8 * 16 + 16;

// The window holds output bytes, each raw byte XOR 0x80: a reference copies them as they are,
// so only literals are flipped.
inline void moveLiterals(const unsigned char* in, unsigned char* out)
{
    std::uint64_t eight;
    std::memcpy(&eight, in, 8);
    eight ^= 0x8080808080808080u;
    std::memcpy(out, &eight, 8);
}

// Distance 0 reaches back 4096 bytes.
inline std::size_t distanceOf(std::uint32_t first, std::uint32_t second)
{
    return (((second & 0x0F) * 256 + first - 1) & (kWindowSize - 1)) + 1;
}

// A reference copies byte by byte, so one shorter than its length repeats the bytes behind it;
// moves no longer than the distance do the same.
inline void copyReference(unsigned char* out, std::size_t distance, std::size_t length)
{
    const unsigned char* from = out - distance;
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
inline void decodeGroup(const unsigned char*& in, unsigned char*& out)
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
        std::size_t length = (in[1] >> 4) + 1u;
        copyReference(out, distanceOf(in[0], in[1]), length);
        in += 2;
        out += length;
    }
}

// One group read byte by byte, where the read buffer or the stream ends within it: a read past
// the end gives -1, and the decode ends at the sample with which consumed reaches the length.
// True when it ended.
bool decodeGroupByBytes(crt::FILE* input, unsigned char*& out, std::uint64_t& consumed,
                        std::uint32_t inputLength)
{
    unsigned flags = static_cast<unsigned>(crt::fgetc(input)) & 0xFF;
    ++consumed;
    for (int bit = 7; bit >= 0; --bit) {
        if ((flags >> bit & 1) == 0) {
            *out++ = static_cast<unsigned char>(crt::fgetc(input) ^ 0x80);
            if (++consumed >= inputLength)
                return true;
        } else {
            // A read past the end is -1: as the second byte it gives length 16 and distance
            // bits 11-8 of 15; as the first it takes 1 from the distance.
            auto first = static_cast<std::uint32_t>(crt::fgetc(input));
            auto second = static_cast<std::uint32_t>(crt::fgetc(input));
            std::uint32_t lengthField = (second & 0xF0) >> 4;
            std::size_t distance = distanceOf(first, second);
            consumed += 2;
            for (std::uint32_t i = 0; i <= lengthField; ++i) {
                *out = *(out - distance);
                ++out;
                if (consumed >= inputLength)
                    return true;
            }
        }
    }
    return false;
}

// The input's read buffer, parsed in place: next runs ahead of the stream's own position,
// which catches up before the stream is called.
struct BorrowedInput {
    explicit BorrowedInput(crt::FILE* stream) : stream(stream) { Borrow(); }
    void Borrow()
    {
        std::span<const unsigned char> buffered = crt::fbuffered(stream);
        next = from = buffered.data();
        end = next + buffered.size();
        fromOffset = crt::ftell(stream);
    }
    void GiveBack() { crt::fskip(stream, static_cast<std::size_t>(next - from)); }
    std::size_t Available() const { return static_cast<std::size_t>(end - next); }
    // Counted from the start of the file.
    std::uint64_t Position() const
    {
        return static_cast<std::uint64_t>(fromOffset + (next - from));
    }

    crt::FILE* stream;
    const unsigned char* next;
    const unsigned char* end;
    const unsigned char* from;
    std::int64_t fromOffset;
};

// Nothing more is decoded from a failed read or for a failed write, or past an end that came
// early (it would all be filler). Only the streams' own calls change this.
bool streamsGoOn(const crt::FILE* input, const crt::FILE* output)
{
    return !crt::ferror(input) && !crt::ferror(output) && !crt::feof(input);
}

// The first input position at which the tenths value passes shown: ceil((shown + 1) * length / 10).
std::uint64_t nextTenthAt(std::int64_t shown, std::uint32_t length)
{
    return (static_cast<std::uint64_t>(shown + 1) * length + 9) / 10;
}

} // namespace

DecodeResult ExtractPcm(crt::FILE* input, crt::FILE* output, std::uint32_t inputLength,
                        int windowStart, int startOffset, DecodeObserver& observer,
                        std::uint64_t sampleLimit)
{
    // A ring window that starts zeroed gives a reference the byte produced distance bytes
    // before, or silence when there is none, wherever its write position starts; the window
    // behind the output's write position does the same.
    (void)windowStart;
    DecodeResult result;
    if (inputLength == 0)
        return result;
    // Blocks of the output's buffer size, unless the whole output is smaller (an input byte
    // yields at most 8 samples): a small file's buffer is small, and its memory comes and goes
    // without the heap growing and shrinking for each file of a drop.
    std::size_t blockSize = crt::fbufsize(output);
    if (std::uint64_t most = 8 * std::uint64_t{inputLength} + 16; most < blockSize)
        blockSize = static_cast<std::size_t>(most);
    OutputWindow window(output, blockSize, kGroupRoom);
    unsigned char* out = window.Start();
    crt::fseek(input, startOffset, SEEK_SET);
    BorrowedInput in(input);

    // 64-bit counts: a 32-bit one would wrap near the largest lengths and never stop.
    std::uint64_t consumed = 0;
    std::int64_t lastShown = -1;
    std::uint64_t nextShowAt = 0;

    bool goOn = streamsGoOn(input, output);
    bool stopped = false;
    for (;;) {
        if (!goOn || window.Samples(out) > sampleLimit) {
            stopped = true;
            break;
        }
        observer.Group();
        // Progress in tenths of the input; the division runs only when the value can change.
        std::uint64_t position = in.Position();
        if (position >= nextShowAt) {
            auto value = static_cast<std::int64_t>(position * 10 / inputLength);
            if (value != lastShown) {
                lastShown = value;
                observer.Tenth(static_cast<int>(value));
            }
            nextShowAt = nextTenthAt(lastShown, inputLength);
        }

        if (in.Available() >= kGroupLookahead && inputLength - consumed > kGroupInput) {
            const unsigned char* groupStart = in.next;
            decodeGroup(in.next, out);
            consumed += static_cast<std::size_t>(in.next - groupStart);
        } else {
            in.GiveBack();
            bool ended = decodeGroupByBytes(input, out, consumed, inputLength);
            in.Borrow();
            goOn = streamsGoOn(input, output);
            if (ended)
                break;
        }
        if (window.Full(out)) {
            out = window.FlushBlocks(out);
            goOn = streamsGoOn(input, output);
        }
    }
    in.GiveBack();

    // Buffered bytes go out now, so that a full disk shows before the file is called finished.
    out = window.FlushAll(out);
    crt::fflush(output);
    result.samples = window.Samples(out);
    // A decode that ran to its end read every byte of the stream unless the file ended first;
    // reads past the end that only a cut last token made leave the position at its end.
    bool endedEarly =
        stopped ? crt::feof(input)
                : crt::ftell(input) < static_cast<std::int64_t>(startOffset) + inputLength;
    if (crt::ferror(input))
        result.end = DecodeEnd::ReadFailed;
    else if (crt::ferror(output))
        result.end = DecodeEnd::WriteFailed;
    else if (endedEarly)
        result.end = DecodeEnd::InputEndedEarly;
    else if (result.samples > sampleLimit)
        result.end = DecodeEnd::OutputTooLarge;
    result.readPastEnd = crt::feof(input) && !endedEarly;
    return result;
}

} // namespace extract
