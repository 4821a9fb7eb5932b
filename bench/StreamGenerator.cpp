#include "StreamGenerator.h"

#include <cstdio>
#include <cstring>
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

const char* nameOf(StreamMix mix)
{
    return mix == StreamMix::ReferenceHeavy ? "reference-heavy" : "literal-heavy";
}

void writeBenchmarkStream(const std::string& path, std::uint64_t size, StreamMix mix)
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
        unsigned flags = 0;
        if (mix == StreamMix::ReferenceHeavy) {
            flags = random.next() & 0xFF;
        } else {
            for (int bit = 0; bit < 8; ++bit)
                flags |= (random.next() % 5 == 0 ? 1u : 0u) << bit;
        }
        group.push_back(static_cast<unsigned char>(flags));
        for (int bit = 7; bit >= 0; --bit) {
            if ((flags >> bit & 1) == 0) {
                // A slowly moving waveform with a little noise, like a sampled sound.
                wave = static_cast<std::uint8_t>(wave + 3 + (random.next() & 3));
                group.push_back(wave);
            } else {
                std::uint32_t r = random.next();
                std::uint32_t distance = mix == StreamMix::LiteralHeavy && (r >> 16 & 3) == 0
                                             ? 1 + (r >> 18) % 32
                                             : 1 + r % 4095;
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

KnownStream makeKnownStream(std::uint64_t seed, std::size_t size)
{
    Random random;
    random.state ^= seed * 0x9E3779B97F4A7C15ull;
    KnownStream known;
    std::uint8_t wave = static_cast<std::uint8_t>(seed);
    std::size_t lastLength = 0; // bytes the last token produced, 0 for a literal
    // A group needs its flag byte and at least one token.
    while (known.stream.size() + 1 < size) {
        std::size_t flagAt = known.stream.size();
        known.stream.push_back(0);
        unsigned flags = 0;
        for (int bit = 7; bit >= 0 && known.stream.size() < size; --bit) {
            std::uint32_t r = random.next();
            if (known.raw.empty() || (r & 1) == 0) {
                wave = static_cast<std::uint8_t>(wave + 3 + (r >> 1 & 3));
                known.stream.push_back(wave);
                known.raw.push_back(wave);
                lastLength = 0;
                continue;
            }
            std::size_t reach = known.raw.size() < 4096 ? known.raw.size() : 4096;
            std::uint32_t distance = static_cast<std::uint32_t>(1 + (r >> 1) % reach);
            std::uint32_t length = 1 + (r >> 13 & 0x0F);
            flags |= 1u << bit;
            known.stream.push_back(static_cast<std::uint8_t>(distance & 0xFF));
            known.stream.push_back(
                static_cast<std::uint8_t>((length - 1) << 4 | (distance & 4095) >> 8));
            for (std::uint32_t i = 0; i < length; ++i)
                known.raw.push_back(known.raw[known.raw.size() - distance]);
            lastLength = length;
        }
        known.stream[flagAt] = static_cast<std::uint8_t>(flags);
    }
    // A reference that is the stream's last token yields only its first byte.
    if (lastLength > 1)
        known.raw.resize(known.raw.size() - (lastLength - 1));
    return known;
}

std::vector<std::uint8_t> waveFileOf(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> file(44 + raw.size());
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    auto samples = static_cast<std::uint32_t>(raw.size());
    std::memcpy(file.data(), "RIFF", 4);
    put(4, 36 + samples, 4);
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2); // PCM
    put(22, 1, 2); // one channel
    put(24, 22050, 4);
    put(28, 22050, 4);
    put(32, 1, 2);
    put(34, 8, 2);
    std::memcpy(file.data() + 36, "data", 4);
    put(40, samples, 4);
    for (std::size_t i = 0; i < raw.size(); ++i)
        file[44 + i] = raw[i] ^ 0x80;
    return file;
}
