#include <codec/Format.h>
#include <codec/StreamCheck.h>

#include <algorithm>

namespace codec {
namespace {

// The decoder stops at the stream's length, which is known only at the end; the longest length
// there is decodes every token the same way, the last one whole (the walk sees to that one).
constexpr std::uint32_t kUnknownLength = 0xFFFFFFFFu;

std::string at(const char* what, std::uint64_t offset)
{
    return std::string(what) + " at byte " + std::to_string(offset);
}

} // namespace

StreamChecker::StreamChecker() : decoder_(kUnknownLength) {}

void StreamChecker::Expect(std::span<const std::uint8_t> samples)
{
    if (head_ > 0 && head_ >= expected_.size() / 2) {
        expected_.erase(expected_.begin(), expected_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    expected_.insert(expected_.end(), samples.begin(), samples.end());
}

void StreamChecker::Check(std::span<const std::uint8_t> bytes)
{
    if (!check_.fault.empty() || bytes.empty())
        return;
    walk(bytes);
    while (check_.fault.empty()) {
        DecodeStatus status = decoder_.Decode(bytes);
        compare();
        if (status == DecodeStatus::NeedInput)
            return;
        if (status != DecodeStatus::OutputFull)
            fail("the decoder stopped early");
    }
}

void StreamChecker::compare()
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
    head_ += count;
    proven_ += count;
    beyond_ += decoded.size() - count;
    decoder_.Take(decoded.size());
}

void StreamChecker::walk(std::span<const std::uint8_t> bytes)
{
    for (std::uint8_t byte : bytes) {
        std::uint64_t offset = offset_++;
        if (tokensLeft_ == 0) {
            flags_ = byte;
            tokensLeft_ = kGroupTokens;
            lastWasFlag_ = true;
            continue;
        }
        lastWasFlag_ = false;
        int token = kGroupTokens - tokensLeft_;
        if ((flags_ & FlagBit(token)) == 0) {
            ++produced_;
            ++check_.literals;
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
        std::size_t distance = DistanceOf(first_, byte);
        if (distance > produced_)
            return fail(at("a reference reaches before the first sample", offset - 1));
        produced_ += LengthOf(byte);
        ++check_.references;
        check_.farthest += distance == kWindowSize ? 1 : 0;
        lastLength_ = LengthOf(byte);
        --tokensLeft_;
    }
}

StreamCheck StreamChecker::Finish()
{
    if (!check_.fault.empty())
        return check_;
    if (offset_ == 0)
        fail("the stream is empty");
    else if (offset_ > kUnknownLength)
        fail("the stream is 4 GiB or longer");
    else if (lastWasFlag_)
        fail(at("the stream ends on a flag byte", offset_ - 1));
    else if (haveFirst_)
        fail(at("the stream ends inside a reference", offset_ - 1));
    else if (lastLength_ != 1)
        fail("the stream ends with a reference of " + std::to_string(lastLength_) +
             " samples, of which it yields one");
    if (!check_.fault.empty())
        return check_;
    compare();
    std::uint64_t decoded = proven_ + beyond_;
    std::uint64_t expected = proven_ + (expected_.size() - head_);
    if (check_.fault.empty() && (decoded != expected || decoded != produced_))
        fail("it decodes to " + std::to_string(decoded) + " samples, not " +
             std::to_string(expected));
    return check_;
}

void StreamChecker::fail(std::string fault)
{
    if (check_.fault.empty())
        check_.fault = std::move(fault);
}

StreamCheck CheckStream(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> samples)
{
    StreamChecker checker;
    checker.Expect(samples);
    checker.Check(stream);
    return checker.Finish();
}

} // namespace codec
