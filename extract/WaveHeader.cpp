#include "extract/WaveHeader.h"

#include <cstdio>
#include <cstring>

namespace extract {
namespace {

void put16(unsigned char* at, std::uint16_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(value >> (8 * i));
}

} // namespace

void WriteWaveHeader(crt::FILE* output, std::uint32_t outputLength)
{
    unsigned char header[kWaveHeaderSize];
    std::memcpy(header + 0, "RIFF", 4);
    put32(header + 4, outputLength - 8);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    put32(header + 16, 16);
    put16(header + 20, 1); // PCM
    put16(header + 22, 1); // one channel
    put32(header + 24, 22050);
    put32(header + 28, 22050); // bytes per second
    put16(header + 32, 1);     // block alignment
    put16(header + 34, 8);     // bits per sample
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, outputLength - kWaveHeaderSize);

    crt::fseek(output, 0, SEEK_SET);
    crt::fwrite(header, sizeof header, 1, output);
}

} // namespace extract
