// The decoder fed in pieces: whatever the pieces, the block size and the limits, the same samples,
// the same group starts and the same reads past the end as in one go.
#include "support/Streams.h"

#include <codec/Decoder.h>
#include <codec/Format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Groups : codec::GroupObserver {
    void Group() override { ++told; }
    std::size_t told = 0;
};

struct Decoded {
    Bytes samples;
    std::size_t groups = 0;              // told
    std::vector<std::uint64_t> starts;   // where it stopped at a position limit
    std::vector<std::size_t> toldBefore; // groups told by each of those stops
    bool readPastEnd = false;
    std::vector<codec::DecodeStatus> stops; // every status but NeedInput
};

// Feeds stream in pieces of the given sizes (the last repeated), taking the samples out at every
// full block and at every stop the limits make. With everyGroup, the position limit stops it at
// every group's start.
Decoded decodeInPieces(const Bytes& stream, std::uint32_t length, std::vector<std::size_t> pieces,
                       std::size_t blockSize, codec::DecodeLimits limits = {},
                       bool everyGroup = false)
{
    codec::Decoder decoder(length, blockSize);
    Groups groups;
    limits.observer = &groups;
    if (everyGroup)
        limits.position = 0;
    Decoded run;
    std::size_t given = 0, piece = 0;
    std::span<const std::uint8_t> input;
    auto takeOut = [&] {
        std::span<const std::uint8_t> samples = decoder.Samples();
        run.samples.insert(run.samples.end(), samples.begin(), samples.end());
        decoder.Take(samples.size());
    };
    for (;;) {
        codec::DecodeStatus status = decoder.Decode(input, limits);
        if (status == codec::DecodeStatus::NeedInput) {
            EXPECT_TRUE(input.empty());
            if (given == stream.size()) {
                decoder.EndInput();
                continue;
            }
            std::size_t size =
                std::min(pieces[std::min(piece++, pieces.size() - 1)], stream.size() - given);
            input = std::span<const std::uint8_t>(stream).subspan(given, size);
            given += size;
            continue;
        }
        run.stops.push_back(status);
        takeOut();
        if (status == codec::DecodeStatus::Ended)
            break;
        if (status == codec::DecodeStatus::PositionLimit) {
            run.starts.push_back(decoder.BytesRead());
            run.toldBefore.push_back(groups.told);
            limits.position =
                everyGroup ? decoder.BytesRead() + 1 : std::numeric_limits<std::uint64_t>::max();
        }
        if (status == codec::DecodeStatus::SampleLimit)
            limits.samples = std::numeric_limits<std::uint64_t>::max();
    }
    EXPECT_EQ(decoder.SamplesDecoded(), run.samples.size());
    run.groups = groups.told;
    run.readPastEnd = decoder.ReadPastEnd();
    return run;
}

// Where the groups start, walking the stream's tokens up to where the decode ends.
std::vector<std::uint64_t> groupStarts(const Bytes& stream)
{
    std::vector<std::uint64_t> starts;
    std::size_t at = 0;
    while (at < stream.size()) {
        starts.push_back(at);
        unsigned flags = stream[at++];
        for (int token = 0; token < codec::kGroupTokens && at < stream.size(); ++token)
            at += (flags & codec::FlagBit(token)) != 0 ? 2 : 1;
    }
    return starts;
}

Bytes withTail(Bytes stream, std::initializer_list<std::uint8_t> tail)
{
    stream.insert(stream.end(), tail);
    return stream;
}

struct StreamCase {
    const char* name;
    Bytes stream;
    bool readPastEnd;
};

std::vector<StreamCase> streams()
{
    Bytes mixed = mixedStream(20000, 3).stream;
    return {
        {"whole tokens", mixed, false},
        {"a lone flag byte at the end", withTail(mixed, {0x00}), true},
        {"a flag byte for a reference at the end", withTail(mixed, {0x80}), true},
        {"a reference cut after its first byte", withTail(mixed, {0x80, 0x05}), true},
        {"a reference last", withTail(mixed, {0x40, 0x41, 0x01, 0xF0}), false},
    };
}

TEST(CodecDecoder, DecodesTheSameInAnyPieces)
{
    for (const StreamCase& c : streams()) {
        SCOPED_TRACE(c.name);
        auto length = static_cast<std::uint32_t>(c.stream.size());
        std::vector<std::uint64_t> starts = groupStarts(c.stream);
        Decoded whole = decodeInPieces(c.stream, length, {c.stream.size()}, 1 << 20);
        codec::DecodedStream reference = codec::DecodeStream(c.stream);
        EXPECT_EQ(whole.samples, reference.samples);
        EXPECT_EQ(whole.readPastEnd, c.readPastEnd);
        EXPECT_EQ(reference.readPastEnd, c.readPastEnd);
        EXPECT_EQ(whole.groups, starts.size());

        struct Pieces {
            std::vector<std::size_t> sizes;
            std::size_t blockSize;
        } pieces[] = {{{1}, 1},     {{2}, 7},         {{3, 1, 4, 1, 5}, 128}, {{17}, 129},
                      {{25}, 4096}, {{26, 24}, 4097}, {{1000, 1}, 300},       {{4095}, 65536}};
        for (const Pieces& p : pieces) {
            for (bool everyGroup : {false, true}) {
                SCOPED_TRACE("pieces of " + std::to_string(p.sizes.front()) + ", blocks of " +
                             std::to_string(p.blockSize) + (everyGroup ? ", every group" : ""));
                Decoded run =
                    decodeInPieces(c.stream, length, p.sizes, p.blockSize, {}, everyGroup);
                EXPECT_EQ(run.samples, whole.samples);
                EXPECT_EQ(run.groups, whole.groups);
                EXPECT_EQ(run.readPastEnd, whole.readPastEnd);
                if (everyGroup) {
                    // Stopped at each group's start, once it was told.
                    EXPECT_EQ(run.starts, starts);
                    for (std::size_t i = 0; i < run.toldBefore.size(); ++i)
                        ASSERT_EQ(run.toldBefore[i], i + 1);
                }
            }
        }
    }
}

// A reference that overlaps what it copies repeats the bytes behind it: every such distance (and
// a few beyond) at every length, alone in its group and in a group of eight, each decoded from
// memory and byte by byte.
TEST(CodecDecoder, CopiesEveryNearReferenceAsByteByByte)
{
    for (std::uint32_t distance = 1; distance <= 20; ++distance) {
        for (std::uint32_t length = 1; length <= 16; ++length) {
            for (unsigned flags : {0x10u, 0xFFu}) {
                Bytes stream, samples;
                auto literals = [&](int count) {
                    for (int i = 0; i < count; ++i) {
                        auto literal = static_cast<std::uint8_t>(samples.size() * 37 + 11);
                        stream.push_back(literal);
                        samples.push_back(codec::SampleOf(literal));
                    }
                };
                for (int group = 0; group < 3; ++group) {
                    stream.push_back(0x00);
                    literals(8);
                }
                stream.push_back(static_cast<std::uint8_t>(flags));
                for (int token = 0; token < codec::kGroupTokens; ++token) {
                    if ((flags & codec::FlagBit(token)) == 0) {
                        literals(1);
                        continue;
                    }
                    codec::ReferenceBytes bytes = codec::EncodeReference(distance, length);
                    stream.push_back(bytes.first);
                    stream.push_back(bytes.second);
                    for (std::uint32_t i = 0; i < length; ++i)
                        samples.push_back(samples[samples.size() - distance]);
                }
                for (int group = 0; group < 3; ++group) {
                    stream.push_back(0x00);
                    literals(8);
                }
                SCOPED_TRACE("distance " + std::to_string(distance) + ", length " +
                             std::to_string(length) + ", flags " + std::to_string(flags));
                auto size = static_cast<std::uint32_t>(stream.size());
                EXPECT_EQ(decodeInPieces(stream, size, {stream.size()}, 1 << 20).samples, samples);
                EXPECT_EQ(decodeInPieces(stream, size, {1}, 1 << 20).samples, samples);
            }
        }
    }
}

// A position limit stops the decode at the first group's start at or past it, once the group is
// told; a sample limit at the first group's start past it, before the group is told. Going on
// from there gives what one go gives.
TEST(CodecDecoder, LimitsStopAtAGroupsStart)
{
    Bytes stream = mixedStream(5000, 11).stream;
    auto length = static_cast<std::uint32_t>(stream.size());
    std::vector<std::uint64_t> starts = groupStarts(stream);
    Decoded whole = decodeInPieces(stream, length, {stream.size()}, 1 << 20);
    for (std::uint64_t position :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2000}, starts.back()}) {
        SCOPED_TRACE("position " + std::to_string(position));
        codec::DecodeLimits limits;
        limits.position = position;
        Decoded run = decodeInPieces(stream, length, {64}, 1 << 20, limits);
        EXPECT_EQ(run.samples, whole.samples);
        EXPECT_EQ(run.groups, whole.groups);
        ASSERT_EQ(run.stops.front(), codec::DecodeStatus::PositionLimit);
        auto first = std::lower_bound(starts.begin(), starts.end(), position);
        EXPECT_EQ(run.starts.front(), *first);
        EXPECT_EQ(run.toldBefore.front(), static_cast<std::size_t>(first - starts.begin()) + 1);
    }

    codec::Decoder decoder(length);
    std::span<const std::uint8_t> input(stream);
    codec::DecodeLimits limits;
    limits.samples = 1000;
    Groups groups;
    limits.observer = &groups;
    ASSERT_EQ(decoder.Decode(input, limits), codec::DecodeStatus::SampleLimit);
    EXPECT_GT(decoder.SamplesDecoded(), 1000u);
    EXPECT_LE(decoder.SamplesDecoded(), 1000u + codec::kMaxGroupSamples);
    // The group not told yet is the one it stopped before.
    ASSERT_LT(groups.told, starts.size());
    EXPECT_EQ(decoder.BytesRead(), starts[groups.told]);
}

// An input shorter than its length: the group that reads past the end is decoded as the format
// defines, then the decode stops; going on, every byte reads as -1: groups of eight references
// of 16 samples from 3839 back, here all before the start, so silence.
TEST(CodecDecoder, ReadsPastTheEndOfAnInputThatEndsEarly)
{
    Bytes stream = {0x00, 0x41};
    Decoded run = decodeInPieces(stream, 20, {1}, 1 << 20);
    ASSERT_EQ(run.stops.size(), 2u);
    EXPECT_EQ(run.stops[0], codec::DecodeStatus::PastEnd);
    EXPECT_EQ(run.stops[1], codec::DecodeStatus::Ended);
    Bytes expected = {0xC1, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F};
    // Consumed 9 after the first group; then 10 for the flag, and 12, 14, ... 20 for the
    // references, the last yielding one sample.
    expected.insert(expected.end(), 4 * 16 + 1, 0x80);
    EXPECT_EQ(run.samples, expected);
    EXPECT_TRUE(run.readPastEnd);
    EXPECT_EQ(run.groups, 2u);
}

} // namespace
