// The samples a sound file packs to: one channel, 22050 Hz, unsigned 8 bits. A file that holds
// such samples gives them as they are; any other is converted: its channels mixed to one (their
// mean), resampled (Resampler) and quantised (Quantiser).
#pragma once

#include "pack/Quantiser.h"
#include "pack/Resampler.h"
#include "pack/SoundFile.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pack {

class SampleSource {
public:
    static constexpr int kRate = 22050;

    SampleSource(SoundFile& file, bool dither);

    // Whether the file's samples are taken as they are.
    bool Exact() const { return exact_; }
    // Replaces samples with the next ones, a few thousand; false when the file has no more
    // (or failed: Failure() tells).
    bool Next(std::vector<std::uint8_t>& samples);
    std::uint64_t Clipped() const { return quantiser_.Clipped(); }
    // What went wrong reading or resampling, empty when nothing did.
    std::string Failure() const;

private:
    bool nextExact(std::vector<std::uint8_t>& samples);
    bool nextConverted(std::vector<std::uint8_t>& samples);

    SoundFile& file_;
    int channels_;
    bool exact_;
    bool ended_ = false;
    std::unique_ptr<Resampler> resampler_; // none where the rate is the stream's already
    Quantiser quantiser_;
    std::vector<short> shorts_;
    std::vector<float> frames_;
    std::vector<float> mixed_;
    std::vector<float> resampled_;
};

} // namespace pack
