// The stream's format, for both directions. A stream is a sequence of groups: a flag byte, read
// from its top bit down, then up to eight tokens, each a literal (flag bit 0, one byte) or a
// reference (flag bit 1, two bytes) that copies 1 to 16 samples from 1 to 4096 samples back,
// one at a time, so that a short distance repeats what it copies. Nothing in the stream tells
// its length: the decode ends after the sample at which the bytes read reach it, so a reference
// that is the stream's last token yields one sample. The window starts as silence.
#pragma once

#include <cstddef>
#include <cstdint>

namespace codec {

inline constexpr std::size_t kWindowSize = 4096; // how far back a reference reaches
inline constexpr std::size_t kMaxLength = 16;    // the most samples one reference copies
inline constexpr int kGroupTokens = 8;
inline constexpr std::size_t kMaxGroupBytes = 1 + 2 * kGroupTokens;
inline constexpr std::size_t kMaxGroupSamples = kGroupTokens * kMaxLength;

// Each token costs its flag bit and its bytes.
inline constexpr std::uint32_t kLiteralBits = 1 + 8;
inline constexpr std::uint32_t kReferenceBits = 1 + 16;

// Samples are unsigned, as an 8-bit WAV file has them; a literal holds its sample signed.
inline constexpr std::uint8_t kSignBit = 0x80;
inline constexpr std::uint8_t kSilence = 0x80; // the sample the window starts with
inline constexpr std::uint8_t LiteralOf(std::uint8_t sample) { return sample ^ kSignBit; }
// A read past the end (-1) gives its low byte, 0xFF.
inline constexpr std::uint8_t SampleOf(std::uint32_t literal)
{
    return static_cast<std::uint8_t>(literal ^ kSignBit);
}

// The flag bit of the group's token 0 to 7.
inline constexpr unsigned FlagBit(int token) { return 0x80u >> token; }

// A reference: the distance's bits 7-0 in the first byte; the length less one in the second
// byte's top four bits and the distance's bits 11-8 below them. Distance 4096 is written as 0.
struct ReferenceBytes {
    std::uint8_t first;
    std::uint8_t second;
};
// distance 1 to 4096, length 1 to 16.
inline constexpr ReferenceBytes EncodeReference(std::size_t distance, std::size_t length)
{
    return {static_cast<std::uint8_t>(distance & 0xFF),
            static_cast<std::uint8_t>((length - 1) << 4 | (distance >> 8 & 0x0F))};
}
// 1 to 4096. The bytes are as read; one read past the end is -1, all bits set, and enters the
// sum as it is: as the first byte it takes one from the distance.
inline constexpr std::size_t DistanceOf(std::uint32_t first, std::uint32_t second)
{
    return (((second & 0x0F) * 256 + first - 1) & (kWindowSize - 1)) + 1;
}
// 1 to 16.
inline constexpr std::size_t LengthOf(std::uint32_t second) { return ((second & 0xF0) >> 4) + 1; }
// The same from both bytes read as one word, first + 256 * second, where neither was read past
// the end: the distance in its low twelve bits (0 for 4096), the length less one above them.
inline constexpr std::uint32_t ReferenceWord(std::uint8_t first, std::uint8_t second)
{
    return first | std::uint32_t{second} << 8;
}
inline constexpr std::size_t DistanceOfWord(std::uint32_t word)
{
    return ((word - 1) & (kWindowSize - 1)) + 1;
}
inline constexpr std::size_t LengthOfWord(std::uint32_t word) { return (word >> 12) + 1; }

// The stop rule, tested after every sample: consumed counts every byte read, reads past the
// end included, and a reference's two bytes before its first sample.
inline constexpr bool StreamEnds(std::uint64_t consumed, std::uint64_t streamLength)
{
    return consumed >= streamLength;
}

} // namespace codec
