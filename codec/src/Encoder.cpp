#include "OptimalParse.h"

#include <codec/Encoder.h>
#include <codec/Format.h>
#include <codec/MatchFinder.h>
#include <codec/TokenWriter.h>

#include <algorithm>
#include <cstring>

namespace codec {
namespace {

constexpr std::size_t kMinBlockSize = 64;
constexpr std::uint64_t kMaxStream = 0xFFFFFFFFu;

} // namespace

struct Encoder::State {
    explicit State(std::size_t blockSize)
        : blockSize(blockSize), capacity(2 * blockSize + kWindowSize + kMaxLength),
          samples(new std::uint8_t[capacity]), parse(blockSize)
    {}

    void add(std::span<const std::uint8_t> more);
    // Finds the matches of every position that has its samples, parsing each block as it
    // fills; at the end, also of the last positions, and parses the rest.
    void findMatches(bool atEnd);
    void parseBlock();
    void parseLast();
    // Writes the tokens that Trace() put for positions parsed .. parsed + count.
    void writeTokens(std::size_t count);
    void makeRoom();
    const std::uint8_t* sampleAt(std::uint64_t position) const
    {
        return samples.get() + (position - base);
    }

    std::size_t blockSize;
    // The samples and the parse take their room at once, and its pages as they are used.
    std::size_t capacity;
    std::unique_ptr<std::uint8_t[]> samples; // positions base .. end
    std::uint64_t base = 0;
    std::uint64_t end = 0;
    std::uint64_t found = 0;  // positions before it have their matches
    std::uint64_t parsed = 0; // positions before it are written
    MatchFinder finder;
    OptimalParse parse; // its sample k is position parsed + k
    TokenWriter writer;
    bool finished = false;
    EncodeError error = EncodeError::None;
    EncoderStats stats;
};

void Encoder::State::add(std::span<const std::uint8_t> more)
{
    while (!more.empty()) {
        if (end - base == capacity)
            makeRoom();
        std::size_t count = std::min(more.size(), capacity - static_cast<std::size_t>(end - base));
        std::memcpy(samples.get() + (end - base), more.data(), count);
        end += count;
        more = more.subspan(count);
        findMatches(false);
    }
}

void Encoder::State::makeRoom()
{
    // Kept: what is not written yet, and the window of the next position to find.
    std::uint64_t keep = std::min(parsed, found - std::min<std::uint64_t>(found, kWindowSize));
    std::memmove(samples.get(), sampleAt(keep), static_cast<std::size_t>(end - keep));
    base = keep;
}

void Encoder::State::findMatches(bool atEnd)
{
    for (;;) {
        // Before the end, a position waits for the longest match's samples.
        std::uint64_t last = atEnd ? end : end - std::min<std::uint64_t>(end, kMaxLength - 1);
        std::uint64_t full = parsed + blockSize;
        std::uint64_t stop = std::min(last, full);
        std::uint8_t* lengths = parse.Lengths();
        std::uint16_t* distances = parse.Distances();
        for (; found < stop; ++found) {
            Match match = finder.Find(sampleAt(found), static_cast<std::size_t>(end - found));
            std::size_t k = static_cast<std::size_t>(found - parsed);
            lengths[k] = static_cast<std::uint8_t>(match.length);
            distances[k] = static_cast<std::uint16_t>(match.distance);
        }
        if (atEnd && found == end) {
            parseLast();
            return;
        }
        if (found < full)
            return;
        parseBlock();
    }
}

void Encoder::State::parseBlock()
{
    auto count = static_cast<std::size_t>(found - parsed);
    parse.Solve(count);
    std::size_t settled = parse.SettledUpTo(count);
    if (settled < count / 2) {
        settled = count;
        ++stats.cuts;
        stats.cutBits += parse.CutCost(count);
    }
    parse.Trace(settled);
    writeTokens(settled);
    parse.Drop(settled, count);
    parsed += settled;
    ++stats.blocks;
}

void Encoder::State::parseLast()
{
    // The stream ends with the last sample as a literal: a reference there would yield only
    // its first sample, and a literal is cheaper than a reference of one.
    auto count = static_cast<std::size_t>(end - 1 - parsed);
    parse.Solve(count);
    parse.Trace(count);
    writeTokens(count);
    writer.Literal(*sampleAt(end - 1));
    parsed = end;
    ++stats.blocks;
}

void Encoder::State::writeTokens(std::size_t count)
{
    const std::uint8_t* lengths = parse.Lengths();
    const std::uint16_t* distances = parse.Distances();
    const std::uint8_t* at = sampleAt(parsed);
    for (std::size_t k = 0; k < count;) {
        std::size_t length = lengths[k];
        if (length == 1)
            writer.Literal(at[k]);
        else
            writer.Reference(distances[k], length);
        k += length;
    }
}

Encoder::Encoder(const EncoderOptions& options)
    : state_(std::make_unique<State>(std::max(options.blockSize, kMinBlockSize)))
{}

Encoder::~Encoder() = default;

void Encoder::Add(std::span<const std::uint8_t> samples)
{
    if (!state_->finished)
        state_->add(samples);
}

EncodeError Encoder::Finish()
{
    State& s = *state_;
    if (s.finished)
        return s.error;
    s.finished = true;
    if (s.end == 0)
        return s.error = EncodeError::NoSamples;
    s.findMatches(true);
    if (s.writer.Written() > kMaxStream)
        s.error = EncodeError::TooLong;
    return s.error;
}

std::span<const std::uint8_t> Encoder::Output() const
{
    std::span<const std::uint8_t> bytes = state_->writer.Bytes();
    return state_->finished ? bytes : bytes.first(state_->writer.Settled());
}

void Encoder::Take(std::size_t count) { state_->writer.Take(count); }

std::uint64_t Encoder::Samples() const { return state_->end; }

EncoderStats Encoder::Stats() const { return state_->stats; }

EncodedStream EncodeSamples(std::span<const std::uint8_t> samples, const EncoderOptions& options)
{
    // A block no larger than the input parses the same and takes less room.
    EncoderOptions sized = options;
    sized.blockSize = std::min(options.blockSize, samples.size());
    Encoder encoder(sized);
    encoder.Add(samples);
    EncodedStream encoded;
    encoded.error = encoder.Finish();
    std::span<const std::uint8_t> stream = encoder.Output();
    encoded.stream.assign(stream.begin(), stream.end());
    return encoded;
}

} // namespace codec
