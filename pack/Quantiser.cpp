#include "pack/Quantiser.h"

#include <cmath>

namespace pack {
namespace {

constexpr std::uint8_t kSilentSample = 0x80;

// splitmix64: a step of a 64-bit state, well mixed.
std::uint64_t nextRandom(std::uint64_t& state)
{
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::uint8_t Quantiser::quantise(float sample)
{
    if (sample > 1.0f || sample < -1.0f)
        ++clipped_;
    double level = static_cast<double>(sample) * 128.0;
    if (dither_) {
        // Two uniform values in [0, 1): their difference is triangular on (-1, 1).
        std::uint64_t bits = nextRandom(state_);
        double first = static_cast<double>(bits >> 40) / 16777216.0;
        double second = static_cast<double>(bits & 0xFFFFFF) / 16777216.0;
        level += first - second;
    }
    double rounded = std::floor(level + 0.5);
    if (rounded > 127.0)
        rounded = 127.0;
    if (rounded < -128.0)
        rounded = -128.0;
    return static_cast<std::uint8_t>(static_cast<int>(rounded) + 128);
}

void Quantiser::Put(std::span<const float> input, std::vector<std::uint8_t>& output)
{
    for (float sample : input) {
        if (!dither_) {
            output.push_back(quantise(sample));
            continue;
        }
        bool silent = std::fabs(sample) < kSilence;
        if (silent && inSilence_) {
            output.push_back(kSilentSample);
            continue;
        }
        if (silent) {
            waiting_.push_back(sample);
            if (waiting_.size() == kSilentRun) {
                flushWaiting(output, true);
                inSilence_ = true;
            }
            continue;
        }
        inSilence_ = false;
        flushWaiting(output, false);
        output.push_back(quantise(sample));
    }
}

// Nothing louder follows a run at the end: it is silence however short.
void Quantiser::Finish(std::vector<std::uint8_t>& output) { flushWaiting(output, true); }

void Quantiser::flushWaiting(std::vector<std::uint8_t>& output, bool silent)
{
    for (float sample : waiting_)
        output.push_back(silent ? kSilentSample : quantise(sample));
    waiting_.clear();
}

} // namespace pack
