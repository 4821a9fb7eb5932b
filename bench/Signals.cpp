#include "Signals.h"
#include "Resonator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRate = 22050;

// xorshift64*: fast and the same everywhere.
struct Random {
    explicit Random(std::uint32_t seed) : state(0x9E3779B97F4A7C15ull * (seed + 1)) {}
    std::uint64_t state;
    std::uint32_t next()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<std::uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
    }
    double uniform() { return next() / 4294967296.0; } // [0, 1)
    double between(double low, double high) { return low + (high - low) * uniform(); }
    double noise() { return uniform() + uniform() - 1; } // triangular in (-1, 1)
};

std::uint8_t quantise(double value)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(128 + 127 * value), 0l, 255l));
}

std::vector<std::uint8_t> speech(std::size_t count, Random& random)
{
    std::vector<std::uint8_t> out;
    out.reserve(count);
    Resonator formants[3];
    double phase = 0;
    while (out.size() < count) {
        // A pause with a little room noise, then a syllable.
        auto pause = static_cast<std::size_t>(random.between(0.05, 0.4) * kRate);
        for (std::size_t i = 0; i < pause && out.size() < count; ++i)
            out.push_back(quantise(0.004 * random.noise()));
        bool voiced = random.uniform() < 0.75;
        auto length = static_cast<std::size_t>(random.between(0.08, 0.3) * kRate);
        double pitch = random.between(90, 220), glide = random.between(-0.3, 0.3);
        double f1 = random.between(300, 800), f2 = random.between(900, 2300);
        double f1To = random.between(300, 800), f2To = random.between(900, 2300);
        double loudness = random.between(0.3, 0.9);
        for (std::size_t i = 0; i < length && out.size() < count; ++i) {
            double t = static_cast<double>(i) / static_cast<double>(length);
            if (i % 64 == 0) {
                formants[0].Tune(f1 + (f1To - f1) * t, 80, kRate);
                formants[1].Tune(f2 + (f2To - f2) * t, 120, kRate);
                formants[2].Tune(2600, 200, kRate);
            }
            double source;
            if (voiced) {
                phase += pitch * (1 + glide * t) * (1 + 0.01 * random.noise()) / kRate;
                source = phase >= 1 ? 1.0 : 0.0; // one pulse per period
                phase -= std::floor(phase);
                source = source * 40 - 0.4;
            } else {
                source = 2 * random.noise();
            }
            double y = formants[0].Step(source) + 0.6 * formants[1].Step(source) +
                       0.3 * formants[2].Step(source);
            double envelope = std::sin(std::numbers::pi * t);
            out.push_back(quantise(std::clamp(loudness * envelope * y, -1.0, 1.0)));
        }
    }
    return out;
}

std::vector<std::uint8_t> noise(std::size_t count, Random& random)
{
    std::vector<std::uint8_t> out(count);
    double low = 0;
    for (std::uint8_t& sample : out) {
        low += 0.3 * (random.noise() - low);
        sample = quantise(std::clamp(1.6 * low, -1.0, 1.0));
    }
    return out;
}

std::vector<std::uint8_t> music(std::size_t count, Random& random)
{
    static const double kScale[] = {0, 2, 4, 5, 7, 9, 11, 12};
    struct Voice {
        double frequency = 0, phase = 0, age = 1e9, decay = 1;
    } voices[3];
    double drum = 0;
    auto beat = static_cast<std::size_t>(kRate * 0.25);
    std::vector<std::uint8_t> out(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (i % beat == 0) {
            Voice& voice = voices[random.next() % 3];
            int octave = static_cast<int>(random.next() % 2);
            voice.frequency = 220 * std::pow(2.0, (kScale[random.next() % 8] + 12 * octave) / 12.0);
            voice.age = 0;
            voice.decay = random.between(2, 8);
            if (i % (4 * beat) == 0)
                drum = 1;
        }
        double sum = 0;
        for (Voice& voice : voices) {
            voice.phase += voice.frequency / kRate;
            voice.phase -= std::floor(voice.phase);
            double envelope = std::min(1.0, voice.age * 200) * std::exp(-voice.decay * voice.age);
            voice.age += 1 / kRate;
            double x = 2 * std::numbers::pi * voice.phase;
            sum += envelope * (std::sin(x) + 0.5 * std::sin(2 * x) + 0.25 * std::sin(3 * x));
        }
        sum += drum * random.noise();
        drum *= 0.9995;
        out[i] = quantise(std::clamp(0.3 * sum, -1.0, 1.0));
    }
    return out;
}

} // namespace

const char* NameOf(Signal signal)
{
    switch (signal) {
    case Signal::Speech:
        return "speech";
    case Signal::Noise:
        return "noise";
    case Signal::DitheredSilence:
        return "dithered silence";
    case Signal::Music:
        return "music";
    case Signal::Silence:
        return "silence";
    case Signal::Period4096:
        return "period 4096";
    }
    return "?";
}

std::vector<std::uint8_t> MakeSignal(Signal signal, std::size_t samples, std::uint32_t seed)
{
    Random random(seed);
    switch (signal) {
    case Signal::Speech:
        return speech(samples, random);
    case Signal::Noise:
        return noise(samples, random);
    case Signal::DitheredSilence: {
        std::vector<std::uint8_t> out(samples);
        for (std::uint8_t& sample : out)
            sample = quantise(random.noise() / 127);
        return out;
    }
    case Signal::Music:
        return music(samples, random);
    case Signal::Silence:
        return std::vector<std::uint8_t>(samples, 0x80);
    case Signal::Period4096: {
        std::vector<std::uint8_t> out(samples);
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = i < 4096 ? static_cast<std::uint8_t>(random.next()) : out[i - 4096];
        return out;
    }
    }
    return {};
}
