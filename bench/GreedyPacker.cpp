#include "GreedyPacker.h"

#include <codec/MatchFinder.h>
#include <codec/TokenWriter.h>

#include <algorithm>

namespace {

std::vector<std::uint8_t> bytesOf(const codec::TokenWriter& writer)
{
    std::span<const std::uint8_t> bytes = writer.Bytes();
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<std::uint8_t> PackGreedy(std::span<const std::uint8_t> samples)
{
    codec::MatchFinder finder;
    codec::TokenWriter writer;
    std::size_t size = samples.size();
    for (std::size_t at = 0; at < size;) {
        codec::Match match = finder.Find(samples.data() + at, size - at);
        // The last sample is a literal: a reference there would yield only one sample.
        std::size_t length = std::min<std::size_t>(match.length, size - 1 - at);
        if (length < 2) {
            writer.Literal(samples[at++]);
            continue;
        }
        writer.Reference(match.distance, length);
        // The finder sees every position.
        for (std::size_t end = at + length; ++at < end;)
            finder.Find(samples.data() + at, size - at);
    }
    return bytesOf(writer);
}

std::vector<std::uint8_t> PackLiterals(std::span<const std::uint8_t> samples)
{
    codec::TokenWriter writer;
    for (std::uint8_t sample : samples)
        writer.Literal(sample);
    return bytesOf(writer);
}
