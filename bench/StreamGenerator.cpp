#include "StreamGenerator.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// xorshift64*: fast and the same everywhere.
struct Random {
    std::uint64_t state = 0x2545F4914F6CDD1Dull;
    std::uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
};

} // namespace

void writeBenchmarkStream(const std::string& path, std::uint64_t size)
{
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot create " + path);
    Random random;
    std::vector<unsigned char> group;
    std::uint64_t written = 0;
    std::uint8_t wave = 0;
    while (written < size) {
        group.clear();
        unsigned flags = random.next() & 0xFF;
        group.push_back(static_cast<unsigned char>(flags));
        for (int bit = 7; bit >= 0; --bit) {
            if ((flags >> bit & 1) == 0) {
                // A slowly moving waveform with a little noise, like a sampled sound.
                wave = static_cast<std::uint8_t>(wave + 3 + (random.next() & 3));
                group.push_back(wave);
            } else {
                std::uint32_t r = random.next();
                std::uint32_t distance = 1 + r % 4095;
                std::uint32_t lengthField = (r >> 12) & 0x0F;
                group.push_back(static_cast<unsigned char>(distance & 0xFF));
                group.push_back(static_cast<unsigned char>(lengthField << 4 | distance >> 8));
            }
        }
        std::fwrite(group.data(), 1, group.size(), out);
        written += group.size();
    }
    if (std::fclose(out) != 0)
        throw std::runtime_error("cannot write " + path);
}
