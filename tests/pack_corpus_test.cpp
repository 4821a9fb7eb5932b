// The way back is lossless: every stream the tests extract, extracted by pcm-extract, packed by
// pcm-pack and extracted again, gives the very same WAV file.
#include "support/SoundFiles.h"
#include "support/Streams.h"
#include "support/TempDir.h"
#include "support/Tool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct NamedStream {
    std::string name;
    Bytes stream;
};

Bytes concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes counting(std::size_t count)
{
    Bytes raw;
    for (std::size_t i = 0; i < count; ++i)
        raw.push_back(static_cast<std::uint8_t>(i));
    return raw;
}

// The streams of the tests: the decoder's examples, the command line's and the batches' files
// (support/Streams.h makes most of them), and the fuzzers' seeds.
std::vector<NamedStream> corpus()
{
    const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
    std::vector<NamedStream> streams = {
        // decoder_test
        {"literals-and-overlap", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80}},
        {"distance-1-length-16", {0x40, 0x41, 0x01, 0xF0, 0x00}},
        {"reference-last", {0x40, 0x41, 0x01, 0x20}},
        {"two-literal-groups",
         concat(literalStream(Bytes(8, 0x10)), literalStream(Bytes(8, 0x10)))},
        {"every-tenth", concat(literalStream(Bytes(88, 0x01)), {0x00})},
        {"lone-flag", {0x00}},
        {"flag-bit7-at-end", concat(literalStream(Bytes(8, 0x05)), {0x80})},
        {"cut-reference", {0x80, 0x05}},
        {"reference-before-start", {0x80, 0x10, 0x30}},
        {"distance-0", concat(literalStream(counting(4096)), {0x80, 0x00, 0x20, 0x55})},
        {"window-wrap", {0x08, 0x01, 0x02, 0x03, 0x04, 0x02, 0x30, 0x05, 0x06, 0x07}},
        {"bytes-beyond", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80, 0x00, 0x11, 0x22}},
        {"behind-an-offset", {0xAA, 0xBB, 0xCC, 0x20, 0x00, 0x7F, 0x02, 0x30, 0x80}},
        {"mixed-300000", concat(mixedStream(300000, 7).stream, {0x80})},
        {"literals-1MiB", literalStream(Bytes(1 << 20, 0x11))},
        // cli_test, batch_test and the Windows tests
        {"one-literal-41", {0x00, 0x41}},
        {"one-literal-7F", {0x00, 0x7F}},
        {"k-raw", literalStream(kRaw)},
        {"one-to-sixteen", literalStream({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
        {"seven-seven", literalStream({7, 7})},
        {"nine", literalStream({9})},
        {"one-two-three", literalStream({1, 2, 3})},
        {"longRaw-4000", literalStream(Bytes(4000, 0x22))},
        {"raw-5000", literalStream(Bytes(5000, 0x12))},
        {"first-200000", literalStream(Bytes(200000, 0x44))},
        {"raw-2MiB", literalStream(Bytes(2 << 20, 0x33))},
        {"raw-8MiB", literalStream(Bytes(8 << 20, 0x21))},
        {"zeros-300000", Bytes(300000, 0x00)},
    };
    for (std::uint32_t seed : {1u, 2u, 3u})
        streams.push_back({"mixed-seed-" + std::to_string(seed), mixedStream(70000, seed).stream});
    for (const auto& entry : fs::directory_iterator(PCM_SOURCE_DIR "/fuzz/corpus/decoder"))
        streams.push_back({"fuzz-" + entry.path().filename().string(), readFile(entry.path())});
    return streams;
}

TEST(PackCorpus, ExtractPackExtractGivesTheSameWaveFile)
{
    TempDir dir;
    fs::create_directory(dir / "streams");
    fs::create_directory(dir / "again");
    std::string streams, waves, packed;
    std::vector<NamedStream> all = corpus();
    for (const NamedStream& s : all) {
        writeFile(dir / ("streams/" + s.name + ".snd"), s.stream);
        streams += " " + Quoted(dir / ("streams/" + s.name + ".snd"));
        waves += " " + Quoted(dir / ("streams/" + s.name + ".WAV"));
        packed += " " + Quoted(dir / ("streams/" + s.name + ".packed"));
    }
    ToolRun extracted = RunCommand("\"$PCM_EXTRACT\" -q" + streams);
    ASSERT_EQ(extracted.status, 0) << extracted.err;
    ToolRun pack = RunPcmPack("-q -S .packed" + waves);
    ASSERT_EQ(pack.status, 0) << pack.err;
    EXPECT_EQ(pack.err, "");
    ToolRun again = RunCommand("\"$PCM_EXTRACT\" -q -o " + Quoted(dir / "again") + packed);
    ASSERT_EQ(again.status, 0) << again.err;
    for (const NamedStream& s : all) {
        SCOPED_TRACE(s.name);
        Bytes wave = readFile(dir / ("streams/" + s.name + ".WAV"));
        EXPECT_FALSE(wave.empty());
        EXPECT_EQ(readFile(dir / ("again/" + s.name + ".WAV")), wave);
    }
}

} // namespace
