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

WaveHeaderBytes WaveHeader(std::uint64_t samples)
{
    auto data = static_cast<std::uint32_t>(samples);
    WaveHeaderBytes header;
    unsigned char* h = header.data();
    std::memcpy(h + 0, "RIFF", 4);
    put32(h + 4, kWaveHeaderSize - 8 + data);
    std::memcpy(h + 8, "WAVE", 4);
    std::memcpy(h + 12, "fmt ", 4);
    put32(h + 16, 16);
    put16(h + 20, 1); // PCM
    put16(h + 22, 1); // one channel
    put32(h + 24, 22050);
    put32(h + 28, 22050); // bytes per second
    put16(h + 32, 1);     // block alignment
    put16(h + 34, 8);     // bits per sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data);
    return header;
}

void WriteWaveHeader(crt::FILE* output, std::uint64_t samples)
{
    WaveHeaderBytes header = WaveHeader(samples);
    crt::fseek(output, 0, SEEK_SET);
    crt::fwrite(header.data(), header.size(), 1, output);
}

} // namespace extract
