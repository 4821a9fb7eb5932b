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
