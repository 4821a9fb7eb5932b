#include "extract/StreamVerifier.h"

#include <codec/Format.h>

#include <algorithm>

namespace extract {
namespace {

// The decoder stops at the stream's length, which is known only at the end; the longest length
// there is decodes every token the same way, the last one whole (the walk sees to that one).
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFFu;

} // namespace

StreamVerifier::StreamVerifier() : decoder_(kUnknownLength) {}

void StreamVerifier::Expect(std::span<const std::uint8_t> samples)
{
    if (head_ > 0 && head_ >= expected_.size() / 2) {
        expected_.erase(expected_.begin(), expected_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    expected_.insert(expected_.end(), samples.begin(), samples.end());
}

void StreamVerifier::Check(std::span<const std::uint8_t> bytes)
{
    if (!fault_.empty() || bytes.empty())
        return;
    walk(bytes);
    while (fault_.empty()) {
        codec::DecodeStatus status = decoder_.Decode(bytes);
        compare();
        if (status == codec::DecodeStatus::NeedInput)
            return;
        if (status != codec::DecodeStatus::OutputFull)
            fail("the decoder stopped early");
    }
}

void StreamVerifier::compare()
{
    std::span<const std::uint8_t> decoded = decoder_.Samples();
    std::size_t waiting = expected_.size() - head_;
    std::size_t count = std::min(decoded.size(), waiting);
    auto mismatch =
        std::mismatch(decoded.begin(), decoded.begin() + static_cast<std::ptrdiff_t>(count),
                      expected_.begin() + static_cast<std::ptrdiff_t>(head_));
    if (mismatch.first != decoded.begin() + static_cast<std::ptrdiff_t>(count)) {
        return fail(
            "sample " +
            std::to_string(proven_ + static_cast<std::uint64_t>(mismatch.first - decoded.begin())) +
            " decodes wrong");
    }
    if (count < decoded.size())
        return fail("it decodes to more samples than were packed");
    head_ += count;
    proven_ += count;
    decoder_.Take(count);
}

void StreamVerifier::walk(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        if (!fault_.empty())
            return;
        std::uint64_t at = offset_++;
        if (tokensLeft_ == 0) {
            flags_ = byte;
            tokensLeft_ = codec::kGroupTokens;
            lastWasFlag_ = true;
            continue;
        }
        lastWasFlag_ = false;
        int token = codec::kGroupTokens - tokensLeft_;
        if ((flags_ & codec::FlagBit(token)) == 0) {
            ++produced_;
            lastLength_ = 1;
            --tokensLeft_;
            continue;
        }
        if (!haveFirst_) {
            haveFirst_ = true;
            first_ = byte;
            continue;
        }
        haveFirst_ = false;
        std::size_t distance = codec::DistanceOf(first_, byte);
        if (distance > produced_)
            return fail("a reference at byte " + std::to_string(at - 1) +
                        " reaches before the first sample");
        produced_ += codec::LengthOf(byte);
        lastLength_ = codec::LengthOf(byte);
        --tokensLeft_;
    }
}

std::string StreamVerifier::Finish()
{
    if (!fault_.empty())
        return fault_;
    if (offset_ == 0)
        return "the stream is empty";
    if (offset_ > kUnknownLength)
        return "the stream is 4 GiB or longer";
    if (lastWasFlag_)
        return "the stream ends on a flag byte";
    if (haveFirst_)
        return "the stream ends inside a reference";
    if (lastLength_ != 1)
        return "the stream ends with a reference of " + std::to_string(lastLength_) +
               " samples, of which it yields one";
    compare();
    if (!fault_.empty())
        return fault_;
    if (proven_ != produced_ || head_ != expected_.size())
        return "it decodes to " + std::to_string(proven_) + " samples, not " +
               std::to_string(proven_ + (expected_.size() - head_));
    return std::string();
}

void StreamVerifier::fail(std::string fault)
{
    if (fault_.empty())
        fault_ = std::move(fault);
}

} // namespace extract
