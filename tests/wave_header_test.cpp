// The finished file: a 44-byte header with sizes that match, then every decoded byte.
#include "support/Fixtures.h"

namespace {

Bytes counting(std::size_t count)
{
    Bytes raw;
    for (std::size_t i = 0; i < count; ++i)
        raw.push_back(static_cast<std::uint8_t>(i * 7));
    return raw;
}

std::uint32_t le32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

class WaveLayoutTest : public AppTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(WaveLayoutTest, HoldsEveryDecodedByteBehindTheHeader)
{
    std::size_t n = GetParam();
    Bytes raw = counting(n);
    writeFile(dir / "s.snd", literalStream(raw));
    drop({dir / "s.snd"});
    Bytes file = readFile(dir / "s.WAV");
    ASSERT_EQ(file.size(), 44 + n);
    EXPECT_EQ(le32(file, 4), 36 + n); // RIFF size: the file less 8
    EXPECT_EQ(le32(file, 40), n);     // data size
    EXPECT_EQ(file, waveFile(unsignedSamples(raw)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WaveLayoutTest, ::testing::Values(1, 12, 16, 1000));

TEST_F(AppTest, HeaderOfAThousandSamples)
{
    writeFile(dir / "s.snd", literalStream(counting(1000)));
    drop({dir / "s.snd"});
    Bytes file = readFile(dir / "s.WAV");
    Bytes header(file.begin(), file.begin() + 44);
    EXPECT_EQ(header, (Bytes{0x52, 0x49, 0x46, 0x46, 0x0C, 0x04, 0x00, 0x00, 0x57, 0x41, 0x56,
                             0x45, 0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                             0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x22, 0x56, 0x00, 0x00, 0x01,
                             0x00, 0x08, 0x00, 0x64, 0x61, 0x74, 0x61, 0xE8, 0x03, 0x00, 0x00}));
}

// The header writer seeks back and overwrites whatever the start of the output holds.
TEST_F(AppTest, HeaderWriterOverwritesTheStart)
{
    std::string path = dir / "h.wav";
    crt::FILE* out = crt::fopen(path.c_str(), "wb");
    Bytes body(60, 0xEE);
    crt::fwrite(body.data(), 1, body.size(), out);
    extract::WriteWaveHeader(out, 16);
    ASSERT_EQ(crt::fclose(out), 0);
    EXPECT_EQ(readFile(path), waveFile(Bytes(16, 0xEE)));
}

// The largest WAV file: its RIFF chunk's size, the header's 36 bytes after it and the samples,
// is the most 32 bits hold.
TEST(WaveHeader, SizesOfTheLargestFile)
{
    extract::WaveHeaderBytes header = extract::WaveHeader(extract::kMaxWaveSamples);
    Bytes bytes(header.begin(), header.end());
    EXPECT_EQ(extract::kMaxWaveSamples, 4294967259u);
    EXPECT_EQ(le32(bytes, 4), 0xFFFFFFFFu);
    EXPECT_EQ(le32(bytes, 40), 4294967259u);
}

} // namespace
