// One channel of samples from one rate to another, by libsoxr at its high quality (20 bits of
// precision, linear phase), as a stream: what goes in in pieces comes out in pieces.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace pack {

class Resampler {
public:
    // Failure() tells whether libsoxr took the rates.
    Resampler(double inputRate, double outputRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    // Appends to output what the input gives so far.
    void Put(std::span<const float> input, std::vector<float>& output);
    // The input has ended: appends the rest.
    void Finish(std::vector<float>& output);
    // libsoxr's words for what went wrong, empty when nothing did.
    const std::string& Failure() const { return failure_; }

private:
    void run(const float* input, std::size_t length, std::vector<float>& output);

    void* soxr_ = nullptr;
    double ratio_;
    std::string failure_;
};

} // namespace pack
