#include "pack/SampleSource.h"

#include <algorithm>

namespace pack {
namespace {

// Samples read at a time, all channels together; a read takes at least one frame.
constexpr std::size_t kSamplesPerRead = 16384;

} // namespace

SampleSource::SampleSource(SoundFile& file, bool dither)
    : file_(file), channels_(file.Format().channels), exact_(file.Format().IsStreamSamples()),
      quantiser_(dither)
{
    if (!exact_ && file.Format().rate != kRate)
        resampler_ = std::make_unique<Resampler>(file.Format().rate, kRate);
}

bool SampleSource::Next(std::vector<std::uint8_t>& samples)
{
    samples.clear();
    while (samples.empty() && !ended_ && Failure().empty()) {
        if (exact_ ? !nextExact(samples) : !nextConverted(samples))
            ended_ = true;
    }
    return !samples.empty();
}

bool SampleSource::nextExact(std::vector<std::uint8_t>& samples)
{
    shorts_.resize(kSamplesPerRead);
    std::size_t got = file_.ReadShort(shorts_.data(), kSamplesPerRead);
    // libsndfile gives an 8-bit sample s as s * 256.
    for (std::size_t i = 0; i < got; ++i)
        samples.push_back(static_cast<std::uint8_t>((shorts_[i] >> 8) + 128));
    return got > 0;
}

bool SampleSource::nextConverted(std::vector<std::uint8_t>& samples)
{
    std::size_t frames =
        std::max<std::size_t>(kSamplesPerRead / static_cast<std::size_t>(channels_), 1);
    frames_.resize(frames * static_cast<std::size_t>(channels_));
    std::size_t got = file_.ReadFloat(frames_.data(), frames);
    mixed_.resize(got);
    for (std::size_t frame = 0; frame < got; ++frame) {
        const float* channel = frames_.data() + frame * static_cast<std::size_t>(channels_);
        float sum = 0;
        for (int c = 0; c < channels_; ++c)
            sum += channel[c];
        mixed_[frame] = sum / static_cast<float>(channels_);
    }
    std::span<const float> level = mixed_;
    if (resampler_) {
        resampled_.clear();
        if (got > 0)
            resampler_->Put(mixed_, resampled_);
        else
            resampler_->Finish(resampled_);
        level = resampled_;
    }
    quantiser_.Put(level, samples);
    if (got == 0)
        quantiser_.Finish(samples);
    return got > 0;
}

std::string SampleSource::Failure() const
{
    std::string failure = file_.Failure();
    if (failure.empty() && resampler_)
        failure = resampler_->Failure();
    return failure;
}

} // namespace pack
