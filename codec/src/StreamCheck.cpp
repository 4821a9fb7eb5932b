#include <codec/Decoder.h>
#include <codec/Format.h>
#include <codec/StreamCheck.h>

namespace codec {
namespace {

std::string at(const char* what, std::size_t offset)
{
    return std::string(what) + " at byte " + std::to_string(offset);
}

// The tokens one by one; the fault, if any.
std::string walkTokens(std::span<const std::uint8_t> stream, StreamCheck& check)
{
    std::size_t produced = 0;
    std::size_t next = 0;
    std::size_t lastLength = 0;
    while (next < stream.size()) {
        std::size_t flagAt = next;
        unsigned flags = stream[next++];
        if (next == stream.size())
            return at("the stream ends on a flag byte", flagAt);
        for (int token = 0; token < kGroupTokens && next < stream.size(); ++token) {
            if ((flags & FlagBit(token)) == 0) {
                ++next;
                ++produced;
                ++check.literals;
                lastLength = 1;
                continue;
            }
            if (next + 1 == stream.size())
                return at("the stream ends inside a reference", next);
            std::size_t distance = DistanceOf(stream[next], stream[next + 1]);
            std::size_t length = LengthOf(stream[next + 1]);
            if (distance > produced)
                return at("a reference reaches before the first sample", next);
            next += 2;
            produced += length;
            ++check.references;
            check.farthest += distance == kWindowSize ? 1 : 0;
            lastLength = length;
        }
    }
    if (lastLength != 1)
        return "the stream ends with a reference of " + std::to_string(lastLength) +
               " samples, of which it yields one";
    return {};
}

} // namespace

StreamCheck CheckStream(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> samples)
{
    StreamCheck check;
    if (stream.empty()) {
        check.fault = "the stream is empty";
        return check;
    }
    check.fault = walkTokens(stream, check);
    if (!check.fault.empty())
        return check;
    DecodedStream decoded = DecodeStream(stream);
    if (decoded.readPastEnd) {
        check.fault = "the decoder reads past the end";
    } else if (decoded.samples.size() != samples.size()) {
        check.fault = "it decodes to " + std::to_string(decoded.samples.size()) + " samples, not " +
                      std::to_string(samples.size());
    } else {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (decoded.samples[i] != samples[i]) {
                check.fault = "sample " + std::to_string(i) + " decodes wrong";
                break;
            }
        }
    }
    return check;
}

} // namespace codec
