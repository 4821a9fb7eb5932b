// Packs every input and checks the stream: it decodes back to the samples and keeps every rule
// of the checker; it is the same however the samples come in and the stream goes out, the same
// size in blocks wherever the blocks settle, no larger than the greedy packer's, and, for short
// inputs, as small as a search over every parse counted in bytes finds.
//
// Input: a byte of settings (the block size, the size of the pieces), then the samples. With
// the high bit of the settings set, the samples repeat with a little change every 4096, so that
// the window's far end is reached.
#include "FuzzCheck.h"
#include "GreedyPacker.h"
#include "codec/References.h"

#include <codec/Encoder.h>
#include <codec/StreamCheck.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes packInPieces(const Bytes& samples, std::size_t blockSize, std::size_t piece,
                   codec::EncoderStats& stats)
{
    codec::Encoder encoder({blockSize});
    Bytes stream;
    auto takeOut = [&] {
        std::span<const std::uint8_t> ready = encoder.Output();
        stream.insert(stream.end(), ready.begin(), ready.end());
        encoder.Take(ready.size());
    };
    for (std::size_t at = 0; at < samples.size(); at += piece) {
        encoder.Add(std::span(samples).subspan(at, std::min(piece, samples.size() - at)));
        takeOut();
    }
    codec::EncodeError error = encoder.Finish();
    FUZZ_CHECK(error ==
                   (samples.empty() ? codec::EncodeError::NoSamples : codec::EncodeError::None),
               "Finish gave error %d", static_cast<int>(error));
    takeOut();
    stats = encoder.Stats();
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::uint8_t settings = data[0];
    Bytes samples(data + 1, data + size);
    if ((settings & 0x80) != 0 && !samples.empty()) {
        std::size_t seed = samples.size();
        for (std::size_t i = seed; i < 3 * 4096 + seed; ++i)
            samples.push_back(
                static_cast<std::uint8_t>(samples[i - (i < 4096 ? seed : 4096)] + (i % 613 == 0)));
    }
    std::size_t blockSize = 64u << (settings & 0x07);
    std::size_t piece = 1u + ((settings >> 3 & 0x0F) * 97u);

    codec::EncodedStream whole = codec::EncodeSamples(samples);
    if (samples.empty()) {
        FUZZ_CHECK(whole.error == codec::EncodeError::NoSamples, "nothing was packed");
        FUZZ_CHECK(whole.stream.empty(), "a stream for nothing");
        return 0;
    }
    FUZZ_CHECK(whole.error == codec::EncodeError::None, "error %d", static_cast<int>(whole.error));
    codec::StreamCheck check = codec::CheckStream(whole.stream, samples);
    FUZZ_CHECK(check.fault.empty(), "%s", check.fault.c_str());

    codec::EncoderStats stats;
    Bytes blocks = packInPieces(samples, blockSize, piece, stats);
    check = codec::CheckStream(blocks, samples);
    FUZZ_CHECK(check.fault.empty(), "in blocks of %zu: %s", blockSize, check.fault.c_str());
    if (stats.cuts == 0)
        FUZZ_CHECK(blocks.size() == whole.stream.size(), "blocks of %zu: %zu bytes, not %zu",
                   blockSize, blocks.size(), whole.stream.size());
    FUZZ_CHECK(blocks.size() <= whole.stream.size() + (stats.cutBits + 7) / 8,
               "blocks of %zu: %zu bytes for %zu in one, cuts that cost %llu bits at most",
               blockSize, blocks.size(), whole.stream.size(),
               static_cast<unsigned long long>(stats.cutBits));

    codec::EncoderStats oneBlock;
    Bytes pieces = packInPieces(samples, samples.size(), piece, oneBlock);
    FUZZ_CHECK(pieces == whole.stream, "in pieces of %zu the stream differs", piece);

    FUZZ_CHECK(whole.stream.size() <= PackGreedy(samples).size(), "larger than greedy");
    if (samples.size() <= 300) {
        std::size_t smallest = smallestStream(samples);
        FUZZ_CHECK(whole.stream.size() == smallest, "%zu bytes, the smallest is %zu",
                   whole.stream.size(), smallest);
    }
    return 0;
}
