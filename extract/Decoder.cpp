#include "extract/Decoder.h"

#include <cstdio>

namespace extract {
namespace {

// The tenths of the input, shown at the first group of each, which the decoder stops at once
// the observer has been told of the group.
class Tenths {
public:
    Tenths(DecodeObserver& observer, std::uint32_t inputLength, std::int64_t startPosition)
        : observer_(observer), length_(inputLength),
          start_(static_cast<std::uint64_t>(startPosition))
    {}

    // At a group's start: shows the tenth where it changed; the stream position at which the
    // next can, for the decoder's position limit.
    std::uint64_t Show(std::uint64_t position)
    {
        // Counted from the start of the file.
        std::uint64_t at = start_ + position;
        auto value = static_cast<std::int64_t>(at * 10 / length_);
        if (value != lastShown_) {
            lastShown_ = value;
            observer_.Tenth(static_cast<int>(value));
        }
        // The first position at which the value passes the one shown.
        std::uint64_t next = (static_cast<std::uint64_t>(lastShown_ + 1) * length_ + 9) / 10;
        return next > start_ ? next - start_ : 0;
    }

private:
    DecodeObserver& observer_;
    std::uint64_t length_;
    std::uint64_t start_;
    std::int64_t lastShown_ = -1;
};

// Nothing more is decoded from a failed read or for a failed write, or past an end that came
// early (it would all be filler). Only the streams' own calls change this.
bool streamsGoOn(const crt::FILE* input, const crt::FILE* output)
{
    return !crt::ferror(input) && !crt::ferror(output) && !crt::feof(input);
}

// Writes out the samples decoded, in whole blocks or all of them.
void writeSamples(codec::Decoder& decoder, crt::FILE* output, bool all)
{
    std::span<const std::uint8_t> samples = decoder.Samples();
    std::size_t count =
        all ? samples.size() : samples.size() / decoder.BlockSize() * decoder.BlockSize();
    crt::fwrite(samples.data(), 1, count, output);
    decoder.Take(count);
}

} // namespace

codec::Decoder& DecodeMemory::Decoder(std::uint32_t inputLength, std::size_t blockSize)
{
    if (decoder_ && decoder_->BlockSize() == blockSize)
        decoder_->Restart(inputLength);
    else
        decoder_.emplace(inputLength, blockSize);
    return *decoder_;
}

DecodeResult ExtractPcm(crt::FILE* input, crt::FILE* output, std::uint32_t inputLength,
                        int startOffset, DecodeObserver& observer, std::uint64_t sampleLimit,
                        DecodeMemory* memory)
{
    DecodeResult result;
    if (inputLength == 0)
        return result;
    // Blocks of the output's buffer size, so that each goes to the system in one write. A
    // decode of its own needs no more than the whole output (an input byte yields at most 8
    // samples): a small file's memory is small.
    std::size_t blockSize = crt::fbufsize(output);
    DecodeMemory own;
    if (memory == nullptr) {
        memory = &own;
        if (std::uint64_t most = 8 * std::uint64_t{inputLength} + 16; most < blockSize)
            blockSize = static_cast<std::size_t>(most);
    }
    codec::Decoder& decoder = memory->Decoder(inputLength, blockSize);
    crt::fseek(input, startOffset, SEEK_SET);
    Tenths tenths(observer, inputLength, crt::ftell(input));
    codec::DecodeLimits limits;
    limits.samples = sampleLimit;
    limits.position = 0; // the first group shows its tenth
    limits.observer = observer.TellsGroups() ? &observer : nullptr;

    // The groups are decoded from the input's read buffer in place.
    bool stopped = !streamsGoOn(input, output);
    while (!stopped) {
        std::span<const std::uint8_t> buffered = crt::fbuffered(input);
        std::size_t offered = buffered.size();
        codec::DecodeStatus status = decoder.Decode(buffered, limits);
        crt::fskip(input, offered - buffered.size());
        if (status == codec::DecodeStatus::Ended)
            break;
        switch (status) {
        case codec::DecodeStatus::PositionLimit:
            limits.position = tenths.Show(decoder.BytesRead());
            break;
        case codec::DecodeStatus::NeedInput:
            if (crt::frefill(input).empty())
                decoder.EndInput();
            break;
        case codec::DecodeStatus::OutputFull:
            writeSamples(decoder, output, false);
            stopped = !streamsGoOn(input, output);
            break;
        default: // past the sample limit, or past the end of an input that ended early
            stopped = true;
            break;
        }
    }

    // Buffered bytes go out now, so that a full disk shows before the file is called finished.
    writeSamples(decoder, output, true);
    crt::fflush(output);
    result.samples = decoder.SamplesDecoded();
    // A decode that ran to its end read every byte of the stream unless the file ended first;
    // reads past the end that only a cut last token made leave the position at its end.
    bool endedEarly =
        stopped ? crt::feof(input)
                : crt::ftell(input) < static_cast<std::int64_t>(startOffset) + inputLength;
    if (crt::ferror(input))
        result.end = DecodeEnd::ReadFailed;
    else if (crt::ferror(output))
        result.end = DecodeEnd::WriteFailed;
    else if (endedEarly)
        result.end = DecodeEnd::InputEndedEarly;
    else if (result.samples > sampleLimit)
        result.end = DecodeEnd::OutputTooLarge;
    result.readPastEnd = crt::feof(input) && !endedEarly;
    return result;
}

} // namespace extract
