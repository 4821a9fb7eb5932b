// The decoder on byte-exact examples: literals, references, the stop test, reads past the end,
// the window's wrap and the progress line.
#include "support/Fixtures.h"

#include <crt/fault_seam.h>

#include <cerrno>

namespace {

struct DecodeCase {
    const char* name;
    Bytes input;
    Bytes expected;
    std::vector<std::string> statuses; // empty: not checked
    int windowStart = 0;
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
    std::vector<std::string> statuses;
    for (int tenth = 0; tenth <= 9; ++tenth)
        statuses.push_back("Extracting... " + std::to_string(tenth) + "0%");
    statuses.push_back("Done.");
    return {"a 100-byte stream shows every tenth once", input, concat({repeat(0x81, 88), {0x7F}}),
            statuses};
}

std::vector<DecodeCase> cases()
{
    return {
        {"literals and an overlapping reference",
         {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {"Extracting... 00%", "Done."}},
        {"distance 1 length 16 repeats one byte",
         {0x40, 0x41, 0x01, 0xF0, 0x00},
         concat({repeat(0xC1, 17), {0x80}})},
        {"a reference as the last token yields one byte", {0x40, 0x41, 0x01, 0x20}, {0xC1, 0xC1}},
        {"two groups of literals skip tenths",
         concat({{0x00}, repeat(0x10, 8), {0x00}, repeat(0x10, 8)}),
         repeat(0x90, 16),
         {"Extracting... 00%", "Extracting... 50%", "Done."}},
        everyTenth(),
        {"a lone flag byte reads one literal past the end", {0x00}, {0x7F}},
        // Distance 3839 lands before the start of the stream: the window holds silence there.
        {"a flag byte with bit 7 set at the end copies one byte",
         concat({literalStream(Bytes(8, 0x05)), {0x80}}), concat({repeat(0x85, 8), {0x80}})},
        {"a reference cut after its first byte copies one byte", {0x80, 0x05}, {0x80}},
        {"a reference behind the start yields silence", {0x80, 0x10, 0x30}, {0x80}},
        distanceZero(),
        {"a reference across the window's end",
         {0x08, 0x01, 0x02, 0x03, 0x04, 0x02, 0x30, 0x05, 0x06, 0x07},
         {0x81, 0x82, 0x83, 0x84, 0x83, 0x84, 0x83, 0x84, 0x85, 0x86, 0x87},
         {},
         4091},
        {"the same with the window starting at 0",
         {0x08, 0x01, 0x02, 0x03, 0x04, 0x02, 0x30, 0x05, 0x06, 0x07},
         {0x81, 0x82, 0x83, 0x84, 0x83, 0x84, 0x83, 0x84, 0x85, 0x86, 0x87}},
        {"bytes beyond the input length are not read",
         {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80, 0x00, 0x11, 0x22},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {},
         0,
         0,
         6},
        {"a stream from an offset; progress counts from the file's start",
         {0xAA, 0xBB, 0xCC, 0x20, 0x00, 0x7F, 0x02, 0x30, 0x80},
         {0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00},
         {"Extracting... 50%", "Done."},
         0,
         3,
         6},
        // Past the end every group is eight references of 16 bytes from distance 3839.
        {"an input length beyond the file decodes reads past the end",
         {0x00, 0x41},
         concat({{0xC1}, repeat(0x7F, 7), repeat(0x80, 65)}),
         {},
         0,
         0,
         20},
    };
}

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecoderTest : public AppTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecoderTest, DecodesExactly)
{
    const DecodeCase& c = GetParam();
    std::string inPath = dir / "in.snd";
    std::string outPath = dir / "out.raw";
    writeFile(inPath, c.input);
    crt::FILE* in = crt::fopen(inPath.c_str(), "rb");
    crt::FILE* out = crt::fopen(outPath.c_str(), "wb");
    ASSERT_TRUE(in && out);
    std::uint32_t length = c.inputLength != 0 ? c.inputLength
                                              : static_cast<std::uint32_t>(c.input.size()) -
                                                    static_cast<std::uint32_t>(c.startOffset);
    Form1->ExtractPcm(in, out, length, c.windowStart, c.startOffset);
    crt::fclose(in);
    ASSERT_EQ(crt::fclose(out), 0);
    EXPECT_EQ(readFile(outPath), c.expected);
    EXPECT_EQ(status(), "Done.");
    if (!c.statuses.empty()) {
        EXPECT_EQ(statusLog, c.statuses);
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, DecoderTest, ::testing::ValuesIn(cases()), NameFromCase());

// The output of a stream that refers only to bytes it produced does not depend on where the
// window starts.
TEST_F(AppTest, WindowStartDoesNotChangeSelfContainedStreams)
{
    // Literals 1 to 8, then alternating literals and references no further back than that.
    Bytes input = {0x00, 1,    2, 3,    4,    5,  6,    7,    8,  0x55, 0x03,
                   0x03, 0x10, 9, 0x05, 0x20, 10, 0x01, 0xF0, 11, 0x08, 0x00};
    std::string inPath = dir / "in.snd";
    writeFile(inPath, input);
    std::vector<Bytes> outputs;
    for (int start : {0, 1, 4000, 4095, 4096, -7}) {
        std::string outPath = dir / ("out" + std::to_string(outputs.size()));
        crt::FILE* in = crt::fopen(inPath.c_str(), "rb");
        crt::FILE* out = crt::fopen(outPath.c_str(), "wb");
        Form1->ExtractPcm(in, out, static_cast<std::uint32_t>(input.size()), start, 0);
        crt::fclose(in);
        crt::fclose(out);
        outputs.push_back(readFile(outPath));
    }
    for (const Bytes& output : outputs)
        EXPECT_EQ(output, outputs.front());
}

// A read or a write that fails ends the decode at the next group: nothing is decoded from a
// disk that stopped answering, nor for a disk that is full, and "Done." is not shown.
TEST_F(AppTest, AFailedReadOrWriteEndsTheDecode)
{
    using crt::testing::FileCall;
    struct Case {
        const char* name;
        FileCall failing; // the second read, or the first write
        int nth;
    } cases[] = {{"read error", FileCall::Read, 2}, {"disk full", FileCall::Write, 1}};
    std::string inPath = dir / "in.snd";
    writeFile(inPath, literalStream(Bytes(1 << 20, 0x11)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crt::FILE* in = crt::fopen(inPath.c_str(), "rb");
        crt::FILE* out = crt::fopen((dir / "out.raw").c_str(), "wb");
        ASSERT_TRUE(in && out);
        {
            crt::testing::ScopedFaultHook hook(
                [&, seen = 0](FileCall call, int, std::size_t) mutable {
                    return call == c.failing && ++seen == c.nth ? EIO : 0;
                });
            Form1->ExtractPcm(in, out, static_cast<std::uint32_t>(1 << 20) / 8 * 9, 0, 0);
        }
        EXPECT_LE(crt::ftell(in), 2 * 65536);
        EXPECT_LE(crt::ftell(out), 2 * 65536);
        EXPECT_NE(status(), "Done.");
        crt::fclose(in);
        crt::fclose(out);
    }
}

} // namespace
