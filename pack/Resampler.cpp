#include "pack/Resampler.h"

#include <soxr.h>

#include <cmath>

namespace pack {

Resampler::Resampler(double inputRate, double outputRate) : ratio_(outputRate / inputRate)
{
    soxr_error_t error = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_ = soxr_create(inputRate, outputRate, 1, &error, &io, &quality, &runtime);
    if (error != nullptr)
        failure_ = error;
}

Resampler::~Resampler() { soxr_delete(static_cast<soxr_t>(soxr_)); }

void Resampler::Put(std::span<const float> input, std::vector<float>& output)
{
    if (!input.empty())
        run(input.data(), input.size(), output);
}

void Resampler::Finish(std::vector<float>& output) { run(nullptr, 0, output); }

void Resampler::run(const float* input, std::size_t length, std::vector<float>& output)
{
    if (!failure_.empty())
        return;
    auto* soxr = static_cast<soxr_t>(soxr_);
    // Room for what this input gives and what the filter still holds; more rounds where not.
    std::size_t room =
        static_cast<std::size_t>(std::ceil(static_cast<double>(length) * ratio_)) + 1024;
    for (;;) {
        std::size_t at = output.size();
        output.resize(at + room);
        std::size_t used = 0;
        std::size_t made = 0;
        soxr_error_t error =
            soxr_process(soxr, input, length, &used, output.data() + at, room, &made);
        output.resize(at + made);
        if (error != nullptr) {
            failure_ = error;
            return;
        }
        if (input != nullptr) {
            input += used;
            length -= used;
            if (length == 0)
                return;
        } else if (made < room) {
            return; // everything held is out
        }
    }
}

} // namespace pack
