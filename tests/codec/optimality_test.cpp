// The encoder's streams are the smallest the rules allow: against every parse of every short
// input over a few sample values, and against a search counted in bytes on longer ones.
#include "References.h"
#include "Signals.h"

#include <codec/Encoder.h>
#include <codec/StreamCheck.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Every input of 1 to maxLength samples drawn from values.
template <class Check> void everyInput(const Samples& values, std::size_t maxLength, Check check)
{
    for (std::size_t length = 1; length <= maxLength; ++length) {
        std::vector<std::size_t> digits(length, 0);
        for (;;) {
            Samples samples(length);
            for (std::size_t i = 0; i < length; ++i)
                samples[i] = values[digits[i]];
            check(samples);
            std::size_t i = 0;
            while (i < length && ++digits[i] == values.size())
                digits[i++] = 0;
            if (i == length)
                break;
        }
    }
}

std::string show(const Samples& samples)
{
    std::string text;
    for (std::uint8_t sample : samples)
        text += std::to_string(sample) + " ";
    return text;
}

TEST(Optimality, NoParseOfAShortInputIsSmaller)
{
    struct Alphabet {
        Samples values;
        std::size_t maxLength;
    } alphabets[] = {{{0x80, 0x81}, 10}, {{0x7F, 0x80, 0x81}, 7}, {{0, 1, 2, 3}, 6}};
    for (const Alphabet& alphabet : alphabets) {
        everyInput(alphabet.values, alphabet.maxLength, [](const Samples& samples) {
            codec::EncodedStream encoded = codec::EncodeSamples(samples);
            ASSERT_EQ(codec::CheckStream(encoded.stream, samples).fault, "") << show(samples);
            ASSERT_EQ(encoded.stream.size(), smallestStreamOfAllParses(samples)) << show(samples);
        });
    }
}

// The encoder counts bits; a search whose state includes the tokens modulo 8 counts bytes, flag
// bytes and all. They agree: bytes = ceil(bits / 8).
TEST(Optimality, TheSmallestInBitsIsTheSmallestInBytes)
{
    struct Case {
        const char* name;
        Samples samples;
        std::size_t blockSize;
    } cases[] = {
        {"three values", MakeSignal(Signal::DitheredSilence, 3000, 2), 1 << 20},
        {"three values in blocks", MakeSignal(Signal::DitheredSilence, 3000, 2), 1000},
        {"speech", MakeSignal(Signal::Speech, 6000, 4), 1 << 20},
        {"speech in blocks", MakeSignal(Signal::Speech, 6000, 4), 1000},
        {"silence in blocks", MakeSignal(Signal::Silence, 3000), 64},
        {"period 4096 in blocks", MakeSignal(Signal::Period4096, 9000, 3), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codec::Encoder encoder({c.blockSize});
        encoder.Add(c.samples);
        ASSERT_EQ(encoder.Finish(), codec::EncodeError::None);
        Samples stream(encoder.Output().begin(), encoder.Output().end());
        EXPECT_EQ(codec::CheckStream(stream, c.samples).fault, "");
        // Blocks that settle before their ends keep the parse exact.
        EXPECT_EQ(encoder.Stats().cuts, 0u);
        EXPECT_EQ(stream.size(), smallestStream(c.samples));
    }
}

} // namespace
