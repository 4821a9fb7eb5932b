// The decoder on byte-exact examples: literals, references, the stop test, reads past the end,
// the sample window's far end, the progress in tenths, and where it stops early.
#include "extract/Decoder.h"
#include "support/CaseNames.h"
#include "support/Streams.h"
#include "support/TempDir.h"

#include <crt/fault_seam.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct DecodeCase {
    const char* name;
    Bytes input;
    Bytes expected;
    std::vector<std::string> tenths; // as the faces show them; empty: not checked
    int startOffset = 0;
    std::uint32_t inputLength = 0; // 0: the input's length less startOffset
};

Bytes repeat(std::uint8_t byte, std::size_t count) { return Bytes(count, byte); }

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// 4096 literals 00, 01, 02, ..., then a reference of distance 0 and length 3 and a literal.
DecodeCase distanceZero()
{
    Bytes raw;
    for (int i = 0; i < 4096; ++i)
        raw.push_back(static_cast<std::uint8_t>(i));
    Bytes expected = concat({unsignedSamples(raw), {0x80, 0x81, 0x82, 0xD5}});
    return {"distance 0 reaches 4096 back", concat({literalStream(raw), {0x80, 0x00, 0x20, 0x55}}),
            expected};
}

// Eleven groups of a flag and eight literals start at 0, 9, ..., 90; a last flag byte at 99.
DecodeCase everyTenth()
{
    Bytes raw(88, 0x01);
    Bytes input = concat({literalStream(raw), {0x00}});
    std::vector<std::string> tenths;
    for (int tenth = 0; tenth <= 9; ++tenth)
        tenths.push_back("Extracting... " + std::to_string(tenth) + "0%");
    return {"a 100-byte stream shows every tenth once", input, concat({repeat(0x81, 88), {0x7F}}),
            tenths};
}

// A reference from behind the start in a group decoded in place from the read buffer (the
// first group is read byte by byte): eight literals, then distance 12 and length 8 (four silent
// bytes, then the first four literals), then more literals.
DecodeCase referenceFromBehindTheStartInPlace()
{
    Bytes first = {1, 2, 3, 4, 5, 6, 7, 8};
    Bytes rest(16, 0x09);
    Bytes input =
        concat({literalStream(first), {0x80, 0x0C, 0x70}, Bytes(7, 0x09), literalStream(rest)});
    Bytes expected = concat({unsignedSamples(first), repeat(0x80, 4), unsignedSamples({1, 2, 3, 4}),
                             repeat(0x89, 7 + 16)});
    return {"a reference from behind the start in a group read in place", input, expected};
}

std::vector<DecodeCase> cases()
{
    return {
        {"literals and an overlapping reference",
         {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {"Extracting... 00%"}},
        {"distance 1 length 16 repeats one byte",
         {0x40, 0x41, 0x01, 0xF0, 0x00},
         concat({repeat(0xC1, 17), {0x80}})},
        {"a reference as the last token yields one byte", {0x40, 0x41, 0x01, 0x20}, {0xC1, 0xC1}},
        {"two groups of literals skip tenths",
         concat({{0x00}, repeat(0x10, 8), {0x00}, repeat(0x10, 8)}),
         repeat(0x90, 16),
         {"Extracting... 00%", "Extracting... 50%"}},
        everyTenth(),
        {"a lone flag byte reads one literal past the end", {0x00}, {0x7F}},
        // Distance 3839 lands before the start of the stream: the sample window holds silence
        // there.
        {"a flag byte with bit 7 set at the end copies one byte",
         concat({literalStream(Bytes(8, 0x05)), {0x80}}), concat({repeat(0x85, 8), {0x80}})},
        {"a reference cut after its first byte copies one byte", {0x80, 0x05}, {0x80}},
        {"a reference behind the start yields silence", {0x80, 0x10, 0x30}, {0x80}},
        // Distance 4, length 6 after two literals: two silent bytes, the two literals, and the
        // two silent bytes again.
        {"a reference from behind the start into the first bytes",
         {0x20, 0x11, 0x22, 0x04, 0x50, 0x33},
         {0x91, 0xA2, 0x80, 0x80, 0x91, 0xA2, 0x80, 0x80, 0xB3}},
        referenceFromBehindTheStartInPlace(),
        distanceZero(),
        {"a reference over the two bytes before it, between literals",
         {0x08, 0x01, 0x02, 0x03, 0x04, 0x02, 0x30, 0x05, 0x06, 0x07},
         {0x81, 0x82, 0x83, 0x84, 0x83, 0x84, 0x83, 0x84, 0x85, 0x86, 0x87}},
        {"bytes beyond the input length are not read",
         {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80, 0x00, 0x11, 0x22},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {},
         0,
         6},
        {"a stream from an offset; progress counts from the file's start",
         {0xAA, 0xBB, 0xCC, 0x20, 0x00, 0x7F, 0x02, 0x30, 0x80},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {"Extracting... 50%"},
         3,
         6},
    };
}

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

// Records what the decoder tells, in the faces' words.
struct Recorder : extract::DecodeObserver {
    void Group() override { ++groups; }
    bool TellsGroups() const override { return tellsGroups; }
    void Tenth(int tenth) override
    {
        tenths.push_back("Extracting... " + std::to_string(tenth) + "0%");
        if (onTenth)
            onTenth(tenth);
    }
    int groups = 0;
    bool tellsGroups = true;
    std::vector<std::string> tenths;
    std::function<void(int)> onTenth;
};

// Decodes a file into another with the streams of the converter.
struct Decode {
    extract::DecodeResult result;
    Bytes output;
};
Decode decodeFile(const std::string& inPath, const std::string& outPath, std::uint32_t length,
                  Recorder& recorder, int startOffset = 0,
                  std::uint64_t sampleLimit = extract::kMaxWaveSamples,
                  extract::DecodeMemory* memory = nullptr)
{
    crt::FILE* in = crt::fopen(inPath.c_str(), "rb");
    crt::FILE* out = crt::fopen(outPath.c_str(), "wb");
    EXPECT_TRUE(in && out);
    Decode decode;
    decode.result =
        extract::ExtractPcm(in, out, length, startOffset, recorder, sampleLimit, memory);
    crt::fclose(in);
    crt::fclose(out);
    decode.output = readFile(outPath);
    return decode;
}

class DecoderTest : public ::testing::TestWithParam<DecodeCase> {
protected:
    TempDir dir;
};

TEST_P(DecoderTest, DecodesExactly)
{
    const DecodeCase& c = GetParam();
    writeFile(dir / "in.snd", c.input);
    std::uint32_t length = c.inputLength != 0 ? c.inputLength
                                              : static_cast<std::uint32_t>(c.input.size()) -
                                                    static_cast<std::uint32_t>(c.startOffset);
    Recorder recorder;
    Decode decode = decodeFile(dir / "in.snd", dir / "out.raw", length, recorder, c.startOffset);
    EXPECT_EQ(decode.output, c.expected);
    EXPECT_EQ(decode.result.end, extract::DecodeEnd::Finished);
    EXPECT_EQ(decode.result.samples, c.expected.size());
    if (!c.tenths.empty()) {
        EXPECT_EQ(recorder.tenths, c.tenths);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DecoderTest, ::testing::ValuesIn(cases()), NameFromCase());

// The main form pumps its messages at every group: one call per flag byte.
TEST(Decoder, TellsEveryGroup)
{
    TempDir dir;
    writeFile(dir / "in.snd", concat({literalStream(Bytes(88, 0x01)), {0x00}}));
    Recorder recorder;
    decodeFile(dir / "in.snd", dir / "out.raw", 100, recorder);
    EXPECT_EQ(recorder.groups, 12);
}

// A batch keeps the decoder's memory from file to file, and the command line takes no call per
// group: every example decodes the same one after another, with the same tenths, whatever the
// one before left in the window.
TEST(Decoder, DecodesTheSameInMemoryKeptAndWithoutGroupCalls)
{
    TempDir dir;
    extract::DecodeMemory memory;
    for (int round = 0; round < 2; ++round) {
        for (const DecodeCase& c : cases()) {
            SCOPED_TRACE(c.name);
            writeFile(dir / "in.snd", c.input);
            std::uint32_t length = c.inputLength != 0
                                       ? c.inputLength
                                       : static_cast<std::uint32_t>(c.input.size()) -
                                             static_cast<std::uint32_t>(c.startOffset);
            Recorder recorder;
            recorder.tellsGroups = round == 1;
            Decode decode = decodeFile(dir / "in.snd", dir / "out.raw", length, recorder,
                                       c.startOffset, extract::kMaxWaveSamples, &memory);
            EXPECT_EQ(decode.output, c.expected);
            EXPECT_EQ(decode.result.samples, c.expected.size());
            if (!c.tenths.empty()) {
                EXPECT_EQ(recorder.tenths, c.tenths);
            }
            EXPECT_EQ(recorder.groups == 0, round == 0);
        }
    }
}

// Only a stream whose last token the file cuts makes the decoder read past the end.
TEST(Decoder, TellsWhenItReadPastTheEnd)
{
    struct Case {
        const char* name;
        Bytes input;
        bool pastEnd;
    } cases[] = {
        {"lone flag byte", {0x00}, true},
        {"flag byte with a reference first", concat({literalStream(Bytes(8, 5)), {0x80}}), true},
        {"reference without its second byte", {0x80, 0x05}, true},
        {"whole reference last", {0x40, 0x41, 0x01, 0x20}, false},
        {"whole literal last", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80}, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "in.snd", c.input);
        Recorder recorder;
        Decode decode = decodeFile(dir / "in.snd", dir / "out.raw",
                                   static_cast<std::uint32_t>(c.input.size()), recorder);
        EXPECT_EQ(decode.result.end, extract::DecodeEnd::Finished);
        EXPECT_EQ(decode.result.readPastEnd, c.pastEnd);
    }
}

// A read or a write that fails ends the decode at the next group: nothing is decoded from a
// disk that stopped answering, nor for a disk that is full.
TEST(Decoder, AFailedReadOrWriteEndsTheDecode)
{
    using crt::testing::FileCall;
    struct Case {
        const char* name;
        FileCall failing; // the second read, or the first write
        int nth;
        extract::DecodeEnd end;
    } cases[] = {{"read error", FileCall::Read, 2, extract::DecodeEnd::ReadFailed},
                 {"disk full", FileCall::Write, 1, extract::DecodeEnd::WriteFailed}};
    TempDir dir;
    std::string inPath = dir / "in.snd";
    writeFile(inPath, literalStream(Bytes(1 << 20, 0x11)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crt::FILE* in = crt::fopen(inPath.c_str(), "rb");
        crt::FILE* out = crt::fopen((dir / "out.raw").c_str(), "wb");
        ASSERT_TRUE(in && out);
        Recorder recorder;
        extract::DecodeResult result;
        {
            crt::testing::ScopedFaultHook hook(
                [&, seen = 0](FileCall call, int, std::size_t) mutable {
                    return call == c.failing && ++seen == c.nth ? EIO : 0;
                });
            result = extract::ExtractPcm(in, out, static_cast<std::uint32_t>(1 << 20) / 8 * 9, 0,
                                         recorder);
        }
        EXPECT_LE(crt::ftell(in), 2 * 65536);
        EXPECT_LE(crt::ftell(out), 2 * 65536);
        EXPECT_EQ(result.end, c.end);
        crt::fclose(in);
        crt::fclose(out);
    }
}

// An input that ends before its length stops the decode within a group: the rest would be
// filler read past the end, eight bytes or more for every byte that is missing.
TEST(Decoder, StopsWhereTheInputEndsEarly)
{
    TempDir dir;
    writeFile(dir / "in.snd", {0x00, 0x41});
    Recorder recorder;
    Decode decode = decodeFile(dir / "in.snd", dir / "out.raw", 20, recorder);
    EXPECT_EQ(decode.result.end, extract::DecodeEnd::InputEndedEarly);
    EXPECT_EQ(decode.output, concat({{0xC1}, repeat(0x7F, 7)}));
}

// A file cut to a tenth while it converts: what is left of the read buffer is decoded, then the
// decode stops instead of writing filler for the lost 90%.
TEST(Decoder, StopsSoonAfterTheFileIsCutShort)
{
    TempDir dir;
    std::string inPath = dir / "in.snd";
    constexpr std::size_t kRawSize = 4 << 20;
    writeFile(inPath, literalStream(Bytes(kRawSize, 0x11)));
    auto length = static_cast<std::uint32_t>(kRawSize / 8 * 9);
    Recorder recorder;
    recorder.onTenth = [&](int tenth) {
        if (tenth == 2) {
            ASSERT_EQ(::truncate(inPath.c_str(), length / 10), 0);
        }
    };
    Decode decode = decodeFile(inPath, dir / "out.raw", length, recorder);
    EXPECT_EQ(decode.result.end, extract::DecodeEnd::InputEndedEarly);
    // Decoded: up to the end of the buffer read when the file was cut, then at most one group.
    EXPECT_LE(decode.output.size(), (length / 10 * 2 + crt::kBufferSize) / 9 * 8 + 128);
    // The group the cut went through read past the new end: at most its eight tokens differ.
    ASSERT_GT(decode.output.size(), 8u);
    EXPECT_EQ(Bytes(decode.output.begin(), decode.output.end() - 8),
              Bytes(decode.output.size() - 8, 0x91));
}

// Decoding stops within a group of passing what a WAV file may hold; up to it is fine.
TEST(Decoder, StopsPastTheSampleLimit)
{
    TempDir dir;
    // Each group: a flag byte 0xFF and eight references of 16 bytes back to silence: 128
    // samples for 17 input bytes; the stream's last reference yields one byte, so 12785 in all.
    Bytes input;
    for (int group = 0; group < 100; ++group)
        input.insert(input.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    writeFile(dir / "in.snd", input);
    struct Case {
        std::uint64_t limit;
        extract::DecodeEnd end;
        std::uint64_t mostSamples;
    } cases[] = {
        {1000, extract::DecodeEnd::OutputTooLarge, 1000 + 128},
        {12785, extract::DecodeEnd::Finished, 12785},
        {12784, extract::DecodeEnd::OutputTooLarge, 12785},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        Recorder recorder;
        Decode decode = decodeFile(dir / "in.snd", dir / "out.raw",
                                   static_cast<std::uint32_t>(input.size()), recorder, 0, c.limit);
        EXPECT_EQ(decode.result.end, c.end);
        EXPECT_LE(decode.result.samples, c.mostSamples);
        EXPECT_EQ(decode.result.samples, decode.output.size());
    }
}

// The read buffer and the output blocks may end anywhere in a group, and the sample window reaches
// back over the end of the last block written: a long stream of every kind of token decodes
// the same whatever their sizes, with the same groups and tenths.
TEST(Decoder, DecodesTheSameWhateverTheBufferSizes)
{
    MixedStream mixed = mixedStream(300000, 7);
    // A flag byte at the end announces a reference read past the end: one byte from 3839 back.
    Bytes input = concat({mixed.stream, {0x80}});
    Bytes expected = unsignedSamples(mixed.raw);
    expected.push_back(expected[expected.size() - 3839]);
    TempDir dir;
    writeFile(dir / "in.snd", input);
    std::vector<std::string> everyTenth;
    for (int tenth = 0; tenth <= 9; ++tenth)
        everyTenth.push_back("Extracting... " + std::to_string(tenth) + "0%");

    struct Case {
        std::size_t input, output; // buffer sizes; 0 for the streams' own
    } cases[] = {{0, 0}, {7, 1}, {24, 17}, {25, 4095}, {26, 4096}, {4097, 300}, {1 << 20, 1 << 20}};
    int groups = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.input) + " " + std::to_string(c.output));
        crt::FILE* in = crt::fopen((dir / "in.snd").c_str(), "rb");
        crt::FILE* out = crt::fopen((dir / "out.raw").c_str(), "wb");
        ASSERT_TRUE(in && out);
        if (c.input != 0) {
            ASSERT_EQ(crt::setbuffersize(in, c.input), 0);
        }
        if (c.output != 0) {
            ASSERT_EQ(crt::setbuffersize(out, c.output), 0);
        }
        Recorder recorder;
        extract::DecodeResult result =
            extract::ExtractPcm(in, out, static_cast<std::uint32_t>(input.size()), 0, recorder);
        crt::fclose(in);
        crt::fclose(out);
        EXPECT_EQ(readFile(dir / "out.raw"), expected);
        EXPECT_EQ(result.end, extract::DecodeEnd::Finished);
        EXPECT_EQ(result.samples, expected.size());
        EXPECT_TRUE(result.readPastEnd);
        EXPECT_EQ(recorder.tenths, everyTenth);
        if (groups < 0)
            groups = recorder.groups;
        EXPECT_EQ(recorder.groups, groups);
    }
}

} // namespace
