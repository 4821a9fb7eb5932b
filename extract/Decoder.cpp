#include "extract/Decoder.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

namespace extract {
namespace {

constexpr std::uint32_t kWindowSize = 4096;
constexpr std::uint32_t kWindowMask = kWindowSize - 1;

// The first input position at which the tenths value passes shown: ceil((shown + 1) * length / 10).
std::uint64_t nextTenthAt(std::int64_t shown, std::uint32_t length)
{
    return (static_cast<std::uint64_t>(shown + 1) * length + 9) / 10;
}

} // namespace

DecodeResult ExtractPcm(crt::FILE* input, crt::FILE* output, std::uint32_t inputLength,
                        int windowStart, int startOffset, DecodeObserver& observer,
                        std::uint64_t sampleLimit)
{
    DecodeResult result;
    if (inputLength == 0)
        return result;
    // Zero-filled, so a reference behind the start of the stream yields silence; freed however
    // the call ends.
    std::unique_ptr<unsigned char, decltype(&std::free)> windowMemory(
        static_cast<unsigned char*>(std::calloc(kWindowSize, 1)), &std::free);
    unsigned char* window = windowMemory.get();
    if (window == nullptr)
        throw std::bad_alloc();
    crt::fseek(input, startOffset, SEEK_SET);
    const std::int64_t outputStart = crt::ftell(output);
    auto written = [&] { return static_cast<std::uint64_t>(crt::ftell(output) - outputStart); };

    // 64-bit counts: a 32-bit one would wrap near the largest lengths and never stop.
    std::uint64_t consumed = 0;
    std::int64_t lastShown = -1;
    std::uint64_t nextShowAt = 0;
    std::uint32_t windowPos = static_cast<std::uint32_t>(windowStart);

    bool stopped = false;
    for (;;) {
        // Nothing more is decoded from a failed read or for a failed write, past an end that
        // came early (it would all be filler), or beyond what the output may hold.
        if (crt::ferror(input) || crt::ferror(output) || crt::feof(input) ||
            written() > sampleLimit) {
            stopped = true;
            break;
        }
        observer.Group();
        // Progress in tenths of the input; the division runs only when the value can change.
        auto position = static_cast<std::uint64_t>(crt::ftell(input));
        if (position >= nextShowAt) {
            auto value = static_cast<std::int64_t>(position * 10 / inputLength);
            if (value != lastShown) {
                lastShown = value;
                observer.Tenth(static_cast<int>(value));
            }
            nextShowAt = nextTenthAt(lastShown, inputLength);
        }

        unsigned flags = static_cast<unsigned>(crt::fgetc(input)) & 0xFF;
        ++consumed;
        for (int bit = 7; bit >= 0; --bit) {
            if ((flags >> bit & 1) == 0) {
                unsigned char raw = static_cast<unsigned char>(crt::fgetc(input));
                window[windowPos & kWindowMask] = raw;
                unsigned char sample = raw ^ 0x80;
                crt::fwrite(&sample, 1, 1, output);
                ++windowPos;
                ++consumed;
                if (consumed >= inputLength)
                    goto finish;
            } else {
                int first = crt::fgetc(input);
                int second = crt::fgetc(input);
                // A read past the end is -1: as the second byte it gives length 16 and distance
                // bits 11-8 of 15; as the first it takes 1 from the distance.
                std::uint32_t lengthField = (static_cast<std::uint32_t>(second) & 0xF0) >> 4;
                std::uint32_t distance = (static_cast<std::uint32_t>(second) & 0x0F) * 256 +
                                         static_cast<std::uint32_t>(first);
                std::uint32_t sourcePos = windowPos - distance;
                consumed += 2;
                for (std::uint32_t i = 0; i <= lengthField; ++i) {
                    unsigned char raw = window[sourcePos & kWindowMask];
                    window[windowPos & kWindowMask] = raw;
                    unsigned char sample = raw ^ 0x80;
                    crt::fwrite(&sample, 1, 1, output);
                    ++windowPos;
                    ++sourcePos;
                    if (consumed >= inputLength)
                        goto finish;
                }
            }
        }
    }

finish:
    // Buffered bytes go out now, so that a full disk shows before the file is called finished.
    crt::fflush(output);
    result.samples = written();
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
