// The decoder fed any bytes, with the streams' buffers as large as the input's fifth and sixth
// bytes choose. It must agree with a plain decoding of the same bytes in memory whose sample
// window starts wherever the first four bytes say (it starts as silence, so no output depends
// on where), with the streams' own buffers and with the chosen ones: the same samples (at least
// one, at most 16 per token), a call per group, the tenths in rising order, whether it read past
// the end; and the same with the memory of the inputs before kept. A stream that refers only to
// bytes it has produced decodes the same with both, and without a call per group (the same
// tenths).
#include "FuzzCheck.h"

#include "batch/Messages.h"
#include "extract/Decoder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file in memory that the crt streams open by name.
class MemoryFile {
public:
    explicit MemoryFile(const char* name)
        : fd_(::memfd_create(name, 0)), path_("/proc/self/fd/" + std::to_string(fd_))
    {
        FUZZ_CHECK(fd_ >= 0, "memfd_create failed");
    }
    const char* path() const { return path_.c_str(); }
    void assign(const Bytes& bytes)
    {
        FUZZ_CHECK(::ftruncate(fd_, 0) == 0, "ftruncate failed");
        FUZZ_CHECK(::pwrite(fd_, bytes.data(), bytes.size(), 0) ==
                       static_cast<ssize_t>(bytes.size()),
                   "pwrite failed");
    }
    Bytes contents() const
    {
        struct stat st {};
        FUZZ_CHECK(::fstat(fd_, &st) == 0, "fstat failed");
        Bytes bytes(static_cast<std::size_t>(st.st_size));
        FUZZ_CHECK(::pread(fd_, bytes.data(), bytes.size(), 0) ==
                       static_cast<ssize_t>(bytes.size()),
                   "pread failed");
        return bytes;
    }

private:
    int fd_;
    std::string path_;
};

struct Decoded {
    Bytes output;
    std::vector<std::string> statuses;
    std::size_t groups = 0;
    bool readPastEnd = false;
};

// The sizes of the streams' buffers; 0 keeps the streams' own.
struct Buffers {
    std::size_t input = 0;
    std::size_t output = 0;
};

// Read buffers of 8 to 263 bytes end within a few groups, each at any byte of a group (a
// syscall per refill, so no smaller ones). Output blocks of 1 to 128 bytes end within every
// group or two; larger ones are below and above the sample window's 4096 bytes.
std::size_t readBufferSize(std::uint8_t code) { return 8u + code; }
std::size_t outputBlockSize(std::uint8_t code)
{
    return code < 128 ? 1u + code : (code - 127u) * 257u;
}

struct Harness : extract::DecodeObserver {
    MemoryFile input{"decoder-input"};
    MemoryFile output{"decoder-output"};
    std::vector<std::string> statuses;
    std::size_t groups = 0;
    bool tellsGroups = true;
    // Kept from one decode to the next, as a batch keeps it.
    extract::DecodeMemory kept;

    void Group() override { ++groups; }
    bool TellsGroups() const override { return tellsGroups; }
    void Tenth(int tenth) override { statuses.push_back(batch::ProgressText(tenth)); }

    // memory: kept from the decodes before, or none of its own.
    Decoded decode(const Bytes& stream, Buffers buffers = {},
                   extract::DecodeMemory* memory = nullptr)
    {
        input.assign(stream);
        crt::FILE* in = crt::fopen(input.path(), "rb");
        crt::FILE* out = crt::fopen(output.path(), "wb");
        FUZZ_CHECK(in != nullptr && out != nullptr, "cannot open the memory files");
        if (buffers.input != 0)
            FUZZ_CHECK(crt::setbuffersize(in, buffers.input) == 0, "no read buffer");
        if (buffers.output != 0)
            FUZZ_CHECK(crt::setbuffersize(out, buffers.output) == 0, "no write buffer");
        statuses.clear();
        groups = 0;
        extract::DecodeResult result =
            extract::ExtractPcm(in, out, static_cast<std::uint32_t>(stream.size()), 0, *this,
                                extract::kMaxWaveSamples, memory);
        crt::fclose(in);
        FUZZ_CHECK(crt::fclose(out) == 0, "writing to memory failed");
        FUZZ_CHECK(result.end == extract::DecodeEnd::Finished, "the decode did not finish");
        Bytes written = output.contents();
        FUZZ_CHECK(result.samples == written.size(), "%llu samples told, %zu written",
                   static_cast<unsigned long long>(result.samples), written.size());
        return {written, statuses, groups, result.readPastEnd};
    }
};

// The format read straight from memory: a flag byte, then per bit a literal or a two-byte
// reference; a read past the end gives -1; the sample window starts zeroed, as the decoder's
// does, its write position at windowStart.
struct Model {
    Bytes output;
    std::vector<std::string> statuses;
    std::size_t groups = 0;
    std::size_t tokens = 0;
    bool readPastEnd = false;
};

Model decodeInMemory(const Bytes& stream, std::uint32_t windowStart)
{
    Model model;
    std::array<std::uint8_t, 4096> window{};
    const auto length = static_cast<std::uint32_t>(stream.size());
    std::size_t next = 0;
    auto read = [&]() -> int {
        if (next < stream.size())
            return stream[next++];
        model.readPastEnd = true;
        return -1;
    };
    std::uint32_t position = windowStart;
    std::uint32_t consumed = 0;
    std::int64_t shown = -1;
    auto put = [&](std::uint8_t raw) {
        window[position++ & 4095] = raw;
        model.output.push_back(raw ^ 0x80);
    };
    for (;;) {
        ++model.groups;
        auto tenth = static_cast<std::int64_t>(static_cast<std::uint32_t>(next) * 10 / length);
        if (tenth != shown) {
            shown = tenth;
            model.statuses.push_back(batch::ProgressText(static_cast<int>(tenth)));
        }
        unsigned flags = static_cast<unsigned>(read()) & 0xFF;
        ++consumed;
        for (int bit = 7; bit >= 0; --bit) {
            ++model.tokens;
            if ((flags >> bit & 1) == 0) {
                put(static_cast<std::uint8_t>(read()));
                if (++consumed >= length)
                    goto done;
            } else {
                auto a = static_cast<std::uint32_t>(read());
                auto b = static_cast<std::uint32_t>(read());
                std::uint32_t source = position - ((b & 0x0F) * 256 + a);
                consumed += 2;
                for (std::uint32_t i = 0; i <= (b & 0xF0) >> 4; ++i) {
                    put(window[source++ & 4095]);
                    if (consumed >= length)
                        goto done;
                }
            }
        }
    }
done:
    return model;
}

// The same tokens rebuilt so that every reference reaches back only over bytes already
// produced (a reference with nothing behind it becomes a literal), ending after a whole token.
Bytes selfContained(const Bytes& stream)
{
    Bytes built;
    std::uint64_t produced = 0;
    std::size_t next = 0;
    while (next < stream.size()) {
        unsigned flags = stream[next++];
        std::size_t flagAt = built.size();
        built.push_back(0);
        unsigned newFlags = 0;
        int tokens = 0;
        for (int bit = 7; bit >= 0 && next < stream.size(); --bit, ++tokens) {
            bool reference = (flags >> bit & 1) != 0;
            if (!reference || produced == 0 || next + 1 >= stream.size()) {
                built.push_back(stream[next++]);
                ++produced;
                continue;
            }
            std::uint32_t a = stream[next++];
            std::uint32_t b = stream[next++];
            std::uint32_t distance = (b & 0x0F) * 256 + a;
            if (distance == 0)
                distance = 4096;
            std::uint64_t reach = produced < 4096 ? produced : 4096;
            distance = static_cast<std::uint32_t>((distance - 1) % reach + 1) & 4095;
            newFlags |= 1u << bit;
            built.push_back(static_cast<std::uint8_t>(distance & 0xFF));
            built.push_back(static_cast<std::uint8_t>((b & 0xF0) | distance >> 8));
            produced += ((b & 0xF0) >> 4) + 1;
        }
        if (tokens == 0)
            built.pop_back(); // a flag byte with no token after it would read past the end
        else
            built[flagAt] = static_cast<std::uint8_t>(newFlags);
    }
    return built;
}

void checkAgainstModel(const Decoded& got, const Model& model, std::size_t streamSize)
{
    FUZZ_CHECK(!got.output.empty(), "no byte written");
    FUZZ_CHECK(got.output.size() <= 16 * model.tokens, "%zu bytes from %zu tokens",
               got.output.size(), model.tokens);
    FUZZ_CHECK(got.output.size() <= 8 * streamSize + 1, "%zu bytes from %zu input bytes",
               got.output.size(), streamSize);
    FUZZ_CHECK(got.output == model.output, "output differs from the in-memory decoding");
    FUZZ_CHECK(got.statuses == model.statuses, "the tenths differ");
    FUZZ_CHECK(got.groups == model.groups, "%zu groups told, %zu decoded", got.groups,
               model.groups);
    FUZZ_CHECK(got.readPastEnd == model.readPastEnd, "reads past the end told wrong");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    if (size < 7)
        return 0;
    std::uint32_t windowStart = 0;
    std::memcpy(&windowStart, data, 4);
    Buffers small{readBufferSize(data[4]), outputBlockSize(data[5])};
    Bytes stream(data + 6, data + size);

    Model model = decodeInMemory(stream, windowStart);
    checkAgainstModel(harness.decode(stream), model, stream.size());
    checkAgainstModel(harness.decode(stream, small, &harness.kept), model, stream.size());

    Bytes closed = selfContained(stream);
    if (closed.empty())
        return 0;
    Decoded inSmallBuffers = harness.decode(closed, small);
    checkAgainstModel(inSmallBuffers, decodeInMemory(closed, windowStart), closed.size());
    // Without a call per group: the same samples and tenths.
    harness.tellsGroups = false;
    Decoded inItsOwn = harness.decode(closed);
    harness.tellsGroups = true;
    FUZZ_CHECK(inSmallBuffers.output == inItsOwn.output,
               "a self-contained stream decodes otherwise in small buffers");
    FUZZ_CHECK(inItsOwn.statuses == inSmallBuffers.statuses && inItsOwn.groups == 0,
               "without a call per group: %zu calls, or other tenths", inItsOwn.groups);
    return 0;
}
