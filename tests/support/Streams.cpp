#include "support/Streams.h"

#include <string>

Bytes literalStream(const Bytes& raw)
{
    Bytes stream;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (i % 8 == 0)
            stream.push_back(0x00);
        stream.push_back(raw[i]);
    }
    return stream;
}

MixedStream mixedStream(std::size_t size, std::uint32_t seed)
{
    std::uint32_t state = seed;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    MixedStream mixed;
    while (mixed.stream.size() + 17 <= size) {
        bool last = mixed.stream.size() + 2 * 17 > size;
        std::size_t flagAt = mixed.stream.size();
        mixed.stream.push_back(0);
        unsigned flags = 0;
        for (int bit = 7; bit >= 0; --bit) {
            std::uint32_t r = next();
            if (r % 3 == 0 || (last && bit == 0)) {
                auto raw = static_cast<std::uint8_t>(r >> 2);
                mixed.stream.push_back(raw);
                mixed.raw.push_back(raw);
                continue;
            }
            // Half near, a quarter anywhere, a quarter at the window's far end; at first some
            // go back to before the start (silence).
            std::uint32_t kind = (r >> 2) % 4;
            std::uint32_t distance = kind == 0   ? 1 + (r >> 4) % 4096
                                     : kind == 1 ? 4096 - (r >> 4) % 8
                                                 : 1 + (r >> 4) % 24;
            std::uint32_t length = 1 + (r >> 16) % 16;
            flags |= 1u << bit;
            mixed.stream.push_back(static_cast<std::uint8_t>(distance & 0xFF));
            mixed.stream.push_back(
                static_cast<std::uint8_t>((length - 1) << 4 | (distance & 4095) >> 8));
            for (std::uint32_t i = 0; i < length; ++i) {
                std::size_t n = mixed.raw.size();
                mixed.raw.push_back(n >= distance ? mixed.raw[n - distance] : 0);
            }
        }
        mixed.stream[flagAt] = static_cast<std::uint8_t>(flags);
    }
    return mixed;
}

Bytes unsignedSamples(const Bytes& raw)
{
    Bytes samples;
    for (std::uint8_t byte : raw)
        samples.push_back(byte ^ 0x80);
    return samples;
}

Bytes waveFile(const Bytes& samples)
{
    auto u32 = [](Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    Bytes file = {'R', 'I', 'F', 'F'};
    u32(file, static_cast<std::uint32_t>(36 + samples.size()));
    for (char c : std::string("WAVEfmt "))
        file.push_back(static_cast<std::uint8_t>(c));
    u32(file, 16);
    file.insert(file.end(), {1, 0, 1, 0});
    u32(file, 22050);
    u32(file, 22050);
    file.insert(file.end(), {1, 0, 8, 0, 'd', 'a', 't', 'a'});
    u32(file, static_cast<std::uint32_t>(samples.size()));
    file.insert(file.end(), samples.begin(), samples.end());
    return file;
}
