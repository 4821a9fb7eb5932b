// The yardstick for pcm-extract: the same decode and the same WAV file, but reading and
// writing in 64 KiB blocks with no library call per byte.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

class BlockReader {
public:
    explicit BlockReader(std::FILE* in) : in_(in), buf_(kBlock) {}
    int get()
    {
        if (pos_ == end_) {
            end_ = std::fread(buf_.data(), 1, kBlock, in_);
            pos_ = 0;
            if (end_ == 0)
                return -1;
        }
        return buf_[pos_++];
    }

private:
    std::FILE* in_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
};

class BlockWriter {
public:
    explicit BlockWriter(std::FILE* out) : out_(out), buf_(kBlock) {}
    ~BlockWriter() { flush(); }
    void put(unsigned char byte)
    {
        if (pos_ == kBlock)
            flush();
        buf_[pos_++] = byte;
        ++total_;
    }
    void flush()
    {
        std::fwrite(buf_.data(), 1, pos_, out_);
        pos_ = 0;
    }
    std::uint64_t total() const { return total_; }

private:
    std::FILE* out_;
    std::vector<unsigned char> buf_;
    std::size_t pos_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t decode(std::FILE* in, std::uint64_t inputLength, std::FILE* out)
{
    BlockReader reader(in);
    BlockWriter writer(out);
    unsigned char window[4096] = {};
    std::uint32_t pos = 0;
    std::uint64_t consumed = 0;
    for (;;) {
        unsigned flags = static_cast<unsigned>(reader.get()) & 0xFF;
        ++consumed;
        for (int bit = 7; bit >= 0; --bit) {
            if ((flags >> bit & 1) == 0) {
                auto raw = static_cast<unsigned char>(reader.get());
                window[pos++ & 4095] = raw;
                writer.put(raw ^ 0x80);
                if (++consumed >= inputLength)
                    return writer.total();
            } else {
                auto first = static_cast<std::uint32_t>(reader.get());
                auto second = static_cast<std::uint32_t>(reader.get());
                std::uint32_t count = ((second & 0xF0) >> 4) + 1;
                std::uint32_t source = pos - ((second & 0x0F) * 256 + first);
                consumed += 2;
                for (std::uint32_t i = 0; i < count; ++i) {
                    unsigned char raw = window[source++ & 4095];
                    window[pos++ & 4095] = raw;
                    writer.put(raw ^ 0x80);
                    if (consumed >= inputLength)
                        return writer.total();
                }
            }
        }
    }
}

void put32(unsigned char* at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pcm-baseline INPUT OUTPUT\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    std::FILE* out = std::fopen(argv[2], "wb");
    if (in == nullptr || out == nullptr)
        return 1;
    std::fseek(in, 0, SEEK_END);
    auto length = static_cast<std::uint64_t>(std::ftell(in));
    std::fseek(in, 0, SEEK_SET);
    unsigned char header[44] = {};
    std::fwrite(header, 1, sizeof header, out);
    std::uint64_t samples = decode(in, length, out);
    std::memcpy(header, "RIFF", 4);
    put32(header + 4, static_cast<std::uint32_t>(36 + samples));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    put32(header + 16, 16);
    header[20] = 1;
    header[22] = 1;
    put32(header + 24, 22050);
    put32(header + 28, 22050);
    header[32] = 1;
    header[34] = 8;
    std::memcpy(header + 36, "data", 4);
    put32(header + 40, static_cast<std::uint32_t>(samples));
    std::fseek(out, 0, SEEK_SET);
    std::fwrite(header, 1, sizeof header, out);
    std::fclose(in);
    return std::fclose(out) == 0 ? 0 : 1;
}
