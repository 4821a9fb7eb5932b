// The 44-byte header of an output: PCM, one channel, 8 bits, 22050 samples per second, with
// sizes that match the samples behind it.
#include "support/Streams.h"
#include "support/TempDir.h"

#include "extract/WaveHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::uint32_t le32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

Bytes headerOf(std::uint64_t samples)
{
    extract::WaveHeaderBytes header = extract::WaveHeader(samples);
    return Bytes(header.begin(), header.end());
}

TEST(WaveHeader, OfAThousandSamples)
{
    EXPECT_EQ(headerOf(1000),
              (Bytes{0x52, 0x49, 0x46, 0x46, 0x0C, 0x04, 0x00, 0x00, 0x57, 0x41, 0x56,
                     0x45, 0x66, 0x6D, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
                     0x01, 0x00, 0x22, 0x56, 0x00, 0x00, 0x22, 0x56, 0x00, 0x00, 0x01,
                     0x00, 0x08, 0x00, 0x64, 0x61, 0x74, 0x61, 0xE8, 0x03, 0x00, 0x00}));
}

// The RIFF chunk's size counts the file less its first 8 bytes; the data chunk's, the samples.
// All else is the same whatever the count; the largest file's RIFF size is the most 32 bits hold.
TEST(WaveHeader, SizesMatchTheSamples)
{
    const Bytes fixed = headerOf(0);
    for (std::uint64_t samples :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{16}, std::uint64_t{0x12345678},
          std::uint64_t{1} << 31, extract::kMaxWaveSamples}) {
        SCOPED_TRACE(std::to_string(samples));
        Bytes header = headerOf(samples);
        ASSERT_EQ(header.size(), extract::kWaveHeaderSize);
        EXPECT_EQ(le32(header, 4), 36 + samples);
        EXPECT_EQ(le32(header, 40), samples);
        for (std::size_t at = 0; at < header.size(); ++at) {
            if (at < 4 || (at >= 8 && at < 40)) {
                EXPECT_EQ(header[at], fixed[at]) << "byte " << at;
            }
        }
    }
    EXPECT_EQ(extract::kMaxWaveSamples, 4294967259u);
    EXPECT_EQ(le32(headerOf(extract::kMaxWaveSamples), 4), 0xFFFFFFFFu);
}

// The header writer seeks back and overwrites whatever the start of the output holds.
TEST(WaveHeader, TheWriterOverwritesTheStart)
{
    TempDir dir;
    std::string path = dir / "h.wav";
    crt::FILE* out = crt::fopen(path.c_str(), "wb");
    Bytes body(60, 0xEE);
    crt::fwrite(body.data(), 1, body.size(), out);
    extract::WriteWaveHeader(out, 16);
    ASSERT_EQ(crt::fclose(out), 0);
    EXPECT_EQ(readFile(path), waveFile(Bytes(16, 0xEE)));
}

} // namespace
