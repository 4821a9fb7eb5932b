// The encoder: every stream it writes gives back its samples and keeps the rules the decoder
// needs, on generated sounds, short inputs and the streams of the decoder's corpus; blocks,
// pieces and taking the output as it comes change nothing.
#include "GreedyPacker.h"
#include "Signals.h"
#include "support/CaseNames.h"
#include "support/Streams.h"

#include <codec/Decoder.h>
#include <codec/Encoder.h>
#include <codec/Format.h>
#include <codec/StreamCheck.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace {

// Packs and checks the stream; the stream.
Bytes packChecked(const Bytes& samples, const codec::EncoderOptions& options = {})
{
    codec::EncodedStream encoded = codec::EncodeSamples(samples, options);
    EXPECT_EQ(encoded.error, codec::EncodeError::None);
    codec::StreamCheck check = codec::CheckStream(encoded.stream, samples);
    EXPECT_EQ(check.fault, "");
    return encoded.stream;
}

struct SignalCase {
    const char* name;
    Signal signal;
    std::size_t samples;
    std::size_t settles; // blocks of this size and more settle before their ends
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class EncoderSignalTest : public ::testing::TestWithParam<SignalCase> {};

// Blocks of any size give the same stream where each block's parse settles before its end; one
// that does not (a run that two cheapest parses follow side by side, out of step) is cut at
// its end, which costs no more than the encoder says.
TEST_P(EncoderSignalTest, PacksInBlocksOfAnySize)
{
    const SignalCase& c = GetParam();
    Bytes samples = MakeSignal(c.signal, c.samples, 7);
    Bytes whole = packChecked(samples);
    for (std::size_t blockSize : {64u, 1000u, 4096u, 50000u}) {
        SCOPED_TRACE("blocks of " + std::to_string(blockSize));
        codec::Encoder encoder({blockSize});
        encoder.Add(samples);
        ASSERT_EQ(encoder.Finish(), codec::EncodeError::None);
        Bytes stream(encoder.Output().begin(), encoder.Output().end());
        EXPECT_EQ(codec::CheckStream(stream, samples).fault, "");
        std::uint64_t cuts = encoder.Stats().cuts;
        EXPECT_GE(encoder.Stats().blocks, c.samples / blockSize);
        if (cuts == 0) {
            EXPECT_EQ(stream.size(), whole.size());
        } else {
            EXPECT_LE(stream.size(), whole.size() + (encoder.Stats().cutBits + 7) / 8);
        }
        if (blockSize >= c.settles) {
            EXPECT_EQ(cuts, 0u);
        }
    }
    // Never larger than the greedy packer's, which is never larger than literals.
    Bytes greedy = PackGreedy(samples);
    EXPECT_EQ(codec::CheckStream(greedy, samples).fault, "");
    EXPECT_LE(whole.size(), greedy.size());
    EXPECT_LE(greedy.size(), PackLiterals(samples).size());
}

INSTANTIATE_TEST_SUITE_P(Signals, EncoderSignalTest,
                         ::testing::Values(SignalCase{"speech", Signal::Speech, 150000, 50000},
                                           SignalCase{"noise", Signal::Noise, 60000, 0},
                                           SignalCase{"dithered_silence", Signal::DitheredSilence,
                                                      60000, 1000},
                                           SignalCase{"music", Signal::Music, 100000, 1000},
                                           SignalCase{"silence", Signal::Silence, 100000, 0},
                                           SignalCase{"period_4096", Signal::Period4096, 30000, 0}),
                         NameFromCase());

// The samples of every stream the decoder's tests and its fuzzing have kept, packed again.
TEST(Encoder, PacksWhatTheCorpusDecodesTo)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(PCM_DECODER_CORPUS))
        files.push_back(entry.path());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        std::ifstream in(file, std::ios::binary);
        Bytes input{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Behind the fuzzer's six bytes of settings.
        if (input.size() <= 6)
            continue;
        Bytes samples = codec::DecodeStream(Bytes(input.begin() + 6, input.end())).samples;
        Bytes stream = packChecked(samples);
        EXPECT_LE(stream.size(), input.size() - 6 + 1);
    }
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        MixedStream mixed = mixedStream(100000, seed);
        Bytes stream = packChecked(unsignedSamples(mixed.raw));
        EXPECT_LE(stream.size(), mixed.stream.size());
    }
}

// Every length up to 20 of inputs that match in different ways; nothing at all is an error.
TEST(Encoder, PacksEveryShortLength)
{
    auto make = [](std::size_t length, auto sample) {
        Bytes samples(length);
        for (std::size_t i = 0; i < length; ++i)
            samples[i] = static_cast<std::uint8_t>(sample(i));
        return samples;
    };
    for (std::size_t length = 0; length <= 20; ++length) {
        SCOPED_TRACE(length);
        Bytes kinds[] = {
            make(length, [](std::size_t) { return 0x80; }),
            make(length, [](std::size_t i) { return i * 37 + 5; }),
            make(length, [](std::size_t i) { return i % 2 == 0 ? 0x7F : 0x81; }),
            make(length, [](std::size_t i) { return i % 3 == 2 ? 0x10 : 0xF0; }),
            make(length, [](std::size_t i) { return (i * i) % 5; }),
        };
        for (const Bytes& samples : kinds) {
            if (length == 0) {
                codec::EncodedStream encoded = codec::EncodeSamples(samples);
                EXPECT_EQ(encoded.error, codec::EncodeError::NoSamples);
                EXPECT_TRUE(encoded.stream.empty());
                continue;
            }
            packChecked(samples);
        }
    }
}

// What the encoder must never write, each shown on the input that would tempt it.
TEST(Encoder, NeverEndsWithAReferenceOfMoreThanOneSample)
{
    // A run ends inside a match of 16; so does a repeat of the first samples.
    for (std::size_t length = 2; length <= 40; ++length) {
        SCOPED_TRACE(length);
        Bytes run(length, 0x90);
        Bytes stream = packChecked(run);
        EXPECT_EQ(stream.back(), codec::LiteralOf(0x90));
    }
    Bytes repeat = {1, 2, 3, 4, 5, 1, 2, 3, 4, 5};
    EXPECT_EQ(packChecked(repeat).back(), codec::LiteralOf(5));
}

TEST(Encoder, NeverEndsOnAFlagByte)
{
    // Eight and sixteen tokens fill their groups: no flag byte follows.
    for (std::size_t tokens : {8u, 16u, 24u}) {
        Bytes distinct(tokens);
        for (std::size_t i = 0; i < tokens; ++i)
            distinct[i] = static_cast<std::uint8_t>(i * 3);
        EXPECT_EQ(packChecked(distinct).size(), tokens + tokens / 8);
    }
}

TEST(Encoder, NeverRefersBeforeTheFirstSample)
{
    // The window starts as silence, which would match silence at once.
    Bytes silence(20, codec::kSilence);
    Bytes stream = packChecked(silence);
    // A literal first; then references of one sample back, and the last sample.
    EXPECT_EQ(stream[0] & 0x80, 0);
    EXPECT_EQ(stream[1], codec::LiteralOf(codec::kSilence));
    EXPECT_EQ(stream.size(), 7u);
}

TEST(Encoder, WritesDistance4096AsZero)
{
    EXPECT_EQ(codec::EncodeReference(4096, 16).first, 0x00);
    EXPECT_EQ(codec::EncodeReference(4096, 16).second, 0xF0);
    EXPECT_EQ(codec::DistanceOf(0x00, 0xF0), 4096u);
    // Random samples repeating every 4096: the only matches are 4096 back.
    Bytes samples = MakeSignal(Signal::Period4096, 3 * 4096, 5);
    codec::EncodedStream encoded = codec::EncodeSamples(samples);
    codec::StreamCheck check = codec::CheckStream(encoded.stream, samples);
    EXPECT_EQ(check.fault, "");
    EXPECT_GT(check.farthest, 2 * 4096 / 16 - 2);
}

// Samples added in pieces and a stream taken as it comes are the same as in one go.
TEST(Encoder, PiecesInAndOutChangeNothing)
{
    Bytes samples = MakeSignal(Signal::Speech, 70000, 3);
    codec::EncoderOptions small{5000};
    Bytes whole = packChecked(samples, small);
    for (std::size_t piece : {1u, 7u, 4096u, 20000u}) {
        SCOPED_TRACE(piece);
        codec::Encoder encoder(small);
        Bytes stream;
        auto takeOut = [&] {
            std::span<const std::uint8_t> ready = encoder.Output();
            stream.insert(stream.end(), ready.begin(), ready.end());
            encoder.Take(ready.size());
        };
        for (std::size_t at = 0; at < samples.size(); at += piece) {
            encoder.Add(std::span(samples).subspan(at, std::min(piece, samples.size() - at)));
            takeOut();
        }
        EXPECT_LT(stream.size(), whole.size()); // most of it came out before the end
        ASSERT_EQ(encoder.Finish(), codec::EncodeError::None);
        takeOut();
        EXPECT_EQ(stream, whole);
        EXPECT_EQ(encoder.Samples(), samples.size());
    }
}

// The checker itself, on streams that break each rule: the whole stream at once, and fed to a
// StreamChecker byte by byte, the samples expected before the bytes, find the same.
TEST(StreamCheck, FindsEveryBrokenRuleWholeOrInPieces)
{
    Bytes flagLast = literalStream(Bytes(8, 5));
    flagLast.push_back(0x00);
    struct Case {
        const char* name;
        Bytes stream;
        Bytes samples;
        std::string fault; // empty: it is right
    } cases[] = {
        {"right", {0x40, 0x00, 0x01, 0x20, 0x00}, Bytes(5, 0x80), ""},
        {"literals", {0x00, 1, 2, 3}, {0x81, 0x82, 0x83}, ""},
        {"a reference of one at the end", {0x40, 0x41, 0x01, 0x00}, {0xC1, 0xC1}, ""},
        {"empty", {}, {0x80}, "the stream is empty"},
        {"empty, no samples", {}, {}, "the stream is empty"},
        {"a flag byte last",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
         Bytes(9, 0x80),
         "the stream ends on a flag byte at byte 9"},
        {"a flag byte last after a group", flagLast, Bytes(8, 0x85),
         "the stream ends on a flag byte at byte 9"},
        {"a cut reference",
         {0x40, 0x00, 0x01},
         {0x80, 0x80},
         "the stream ends inside a reference at byte 2"},
        {"a long reference last",
         {0x40, 0x00, 0x01, 0x20},
         {0x80, 0x80},
         "the stream ends with a reference of 3 samples, of which it yields one"},
        {"before the start",
         {0x40, 0x00, 0x02, 0x20, 0x00},
         Bytes(5, 0x80),
         "a reference reaches before the first sample at byte 2"},
        {"before the first sample",
         {0x80, 0x01, 0x00, 0x41},
         {0x80, 0xC1},
         "a reference reaches before the first sample at byte 1"},
        {"wrong samples", {0x00, 0x01}, {0x80}, "sample 0 decodes wrong"},
        {"a wrong sample", {0x00, 1, 2, 4}, {0x81, 0x82, 0x83}, "sample 2 decodes wrong"},
        {"too few samples", {0x00, 0x00}, {0x80, 0x80}, "it decodes to 1 samples, not 2"},
        {"too many samples", {0x00, 1, 2, 3}, {0x81, 0x82}, "it decodes to 3 samples, not 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        codec::StreamCheck whole = codec::CheckStream(c.stream, c.samples);
        EXPECT_EQ(whole.fault, c.fault);
        codec::StreamChecker checker;
        checker.Expect(c.samples);
        for (std::uint8_t byte : c.stream)
            checker.Check(std::span(&byte, 1));
        codec::StreamCheck pieces = checker.Finish();
        EXPECT_EQ(pieces.fault, c.fault);
        if (c.fault.empty()) {
            EXPECT_EQ(pieces.literals, whole.literals);
            EXPECT_EQ(pieces.references, whole.references);
        }
    }
}

// Long streams from the encoder, checked as they come in the pieces it gives them, the samples
// expected as they are packed: what the checker holds stays behind the encoder's block.
TEST(StreamCheck, ChecksTheEncodersStreamsAsTheyCome)
{
    std::mt19937 random(11);
    Bytes noisy(3 << 20);
    for (std::uint8_t& s : noisy)
        s = static_cast<std::uint8_t>(128 + static_cast<int>(random() % 9) - 4);
    for (const Bytes& samples :
         {noisy, Bytes(1 << 20, 0x80), MakeSignal(Signal::Period4096, 20000)}) {
        codec::Encoder encoder;
        codec::StreamChecker checker;
        Bytes stream;
        auto take = [&] {
            std::span<const std::uint8_t> bytes = encoder.Output();
            checker.Check(bytes);
            stream.insert(stream.end(), bytes.begin(), bytes.end());
            encoder.Take(bytes.size());
        };
        for (std::size_t at = 0; at < samples.size(); at += 5000) {
            std::span<const std::uint8_t> piece =
                std::span(samples).subspan(at, std::min<std::size_t>(5000, samples.size() - at));
            checker.Expect(piece);
            encoder.Add(piece);
            take();
        }
        ASSERT_EQ(encoder.Finish(), codec::EncodeError::None);
        take();
        codec::StreamCheck check = checker.Finish();
        EXPECT_EQ(check.fault, "");
        EXPECT_EQ(checker.SamplesProven(), samples.size());
        codec::StreamCheck whole = codec::CheckStream(stream, samples);
        EXPECT_EQ(whole.fault, "");
        EXPECT_EQ(check.literals, whole.literals);
        EXPECT_EQ(check.references, whole.references);
        EXPECT_EQ(check.farthest, whole.farthest);
    }
}

} // namespace
