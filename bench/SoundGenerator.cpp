#include "SoundGenerator.h"
#include "Resonator.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <vector>

namespace {

class Random {
public:
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // Uniform in [0, 1).
    double next()
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_;
};

// The sound one sample after another, at full scale about 1.
class Generator {
public:
    Generator(Sound sound, int rate, std::uint32_t seed) : sound_(sound), rate_(rate), random_(seed)
    {}

    double Next()
    {
        double t = static_cast<double>(n_++) / rate_;
        return sound_ == Sound::Speech ? speech(t) : noise();
    }

private:
    double speech(double t)
    {
        // Phrases of 2.5 s and pauses of 0.8 s of digital silence; syllables of 0.2 s within.
        double phrase = std::fmod(t, 3.3);
        if (phrase >= 2.5)
            return 0;
        double syllable = std::fmod(phrase, 0.2) / 0.2;
        if (syllable < 0.005) {
            int k = static_cast<int>(t / 0.2);
            voiced_ = k % 4 != 3;
            double vowels[][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {300, 870}, {660, 1720}};
            const double* v = vowels[k % 5];
            f1_.Tune(v[0], 90, rate_);
            f2_.Tune(v[1], 110, rate_);
            f3_.Tune(2500, 170, rate_);
        }
        double envelope = std::sin(std::numbers::pi * syllable);
        double source;
        if (voiced_) {
            double pitch = 120 + 30 * std::sin(2 * std::numbers::pi * 0.5 * t);
            phase_ += pitch / rate_;
            source = 0;
            if (phase_ >= 1) {
                phase_ -= 1;
                source = 1;
            }
            source = source * 40 - 0.1;
        } else {
            source = (random_.next() - 0.5) * 2;
        }
        double y = 3 * f1_.Step(source) + 2 * f2_.Step(source) + f3_.Step(source);
        return 0.35 * envelope * y;
    }

    double noise()
    {
        double white = (random_.next() - 0.5) * 2;
        low_ += 0.05 * (white - low_);
        return 0.6 * (low_ * 4 + 0.15 * white);
    }

    Sound sound_;
    int rate_;
    Random random_;
    std::uint64_t n_ = 0;
    bool voiced_ = true;
    double phase_ = 0;
    double low_ = 0;
    Resonator f1_, f2_, f3_;
};

void put(std::ofstream& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(value >> (8 * i)));
}

// padded: the data chunk has a pad byte where its size is odd, as RIFF has it (pcm-extract's
// files have none).
void writeHeader(std::ofstream& out, int rate, int channels, int bits, std::uint64_t frames,
                 bool padded)
{
    std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    auto data = static_cast<std::uint32_t>(frames * block);
    out.write("RIFF", 4);
    put(out, 36 + data + (padded ? data & 1 : 0), 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, static_cast<std::uint32_t>(channels), 2);
    put(out, static_cast<std::uint32_t>(rate), 4);
    put(out, static_cast<std::uint32_t>(rate) * block, 4);
    put(out, block, 2);
    put(out, static_cast<std::uint32_t>(bits), 2);
    out.write("data", 4);
    put(out, data, 4);
}

long clamp(double value, long low, long high)
{
    long v = std::lround(value);
    return v < low ? low : v > high ? high : v;
}

} // namespace

const char* nameOf(Sound sound) { return sound == Sound::Speech ? "speech" : "noise"; }

void writeSoundFile(const std::string& path, Sound sound, int rate, int channels, double seconds,
                    std::uint32_t seed)
{
    auto frames = static_cast<std::uint64_t>(seconds * rate);
    std::ofstream out(path, std::ios::binary);
    writeHeader(out, rate, channels, 16, frames, true);
    Generator generator(sound, rate, seed);
    std::vector<double> delay(64, 0.0);
    std::vector<char> block;
    for (std::uint64_t i = 0; i < frames; ++i) {
        double x = generator.Next();
        double late = delay[i % delay.size()];
        delay[i % delay.size()] = x;
        for (int c = 0; c < channels; ++c) {
            // The other channels hear it a little later and softer, as a second microphone.
            auto v =
                static_cast<std::uint16_t>(clamp((c == 0 ? x : 0.8 * late) * 32767, -32768, 32767));
            block.push_back(static_cast<char>(v & 0xFF));
            block.push_back(static_cast<char>(v >> 8));
        }
        if (block.size() >= 1 << 16) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

void writeStreamWave(const std::string& path, Sound sound, double seconds, std::uint32_t seed)
{
    auto frames = static_cast<std::uint64_t>(seconds * 22050);
    std::ofstream out(path, std::ios::binary);
    writeHeader(out, 22050, 1, 8, frames, false);
    Generator generator(sound, 22050, seed);
    std::vector<char> block;
    for (std::uint64_t i = 0; i < frames; ++i) {
        block.push_back(static_cast<char>(clamp(generator.Next() * 127, -128, 127) + 128));
        if (block.size() >= 1 << 16) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}
