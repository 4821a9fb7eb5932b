// Samples of any precision to the stream's unsigned 8 bits. With dither, each sample gets
// triangular (TPDF) noise of two steps peak to peak before it is rounded, so that what is
// quieter than a step stays heard as it fades instead of turning into distortion; the noise
// comes from a fixed seed, so the same input always gives the same samples. Digital silence is
// left without noise: a run of samples that all lie within kSilence of zero becomes the silent
// sample, as noise there would only cost stream bytes (up to 40 % more).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pack {

class Quantiser {
public:
    // Below this (full scale is 1) a sample counts as silent: under half of a 16-bit step.
    static constexpr float kSilence = 1.0f / 65536;
    // So many silent samples in a row are digital silence (about 1.5 ms).
    static constexpr std::size_t kSilentRun = 32;

    explicit Quantiser(bool dither) : dither_(dither) {}

    // Appends the samples for the input; a silent run may wait for what follows.
    void Put(std::span<const float> input, std::vector<std::uint8_t>& output);
    // The input has ended: appends what waits (silent, as nothing louder follows).
    void Finish(std::vector<std::uint8_t>& output);
    // Samples beyond full scale, which end up as the loudest 8-bit value.
    std::uint64_t Clipped() const { return clipped_; }

private:
    std::uint8_t quantise(float sample);
    void flushWaiting(std::vector<std::uint8_t>& output, bool silent);

    bool dither_;
    std::uint64_t state_ = 0x9E3779B97F4A7C15ull; // the noise's seed
    std::uint64_t clipped_ = 0;
    bool inSilence_ = false;
    std::vector<float> waiting_; // silent samples, not yet known to be a run
};

} // namespace pack
