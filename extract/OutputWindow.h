// The decoder's output buffer, which is also its window: samples are decoded straight into it,
// references copy from the 4096 bytes behind the write position, and whole blocks go out in one
// write each, the last 4096 bytes staying behind. The caller keeps the write position (in a
// register, where the compiler can) and hands it in.
#pragma once

#include <crt/stream.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace extract {

inline constexpr std::size_t kWindowSize = 4096;

class OutputWindow {
public:
    // Past the block, room for what one step may write before the next flush.
    OutputWindow(crt::FILE* output, std::size_t blockSize, std::size_t room);

    // The first write position; the 4096 bytes before it hold 0x80, the output form of silence.
    unsigned char* Start() const { return block_; }
    bool Full(const unsigned char* at) const { return at >= blockEnd_; }
    // Writes out the whole blocks decoded up to at; returns where the next sample goes.
    unsigned char* FlushBlocks(unsigned char* at);
    // Writes out everything decoded up to at; returns where the next sample goes.
    unsigned char* FlushAll(unsigned char* at);
    // Samples decoded up to at, written out or not.
    std::uint64_t Samples(const unsigned char* at) const
    {
        return written_ + static_cast<std::uint64_t>(at - block_);
    }

private:
    crt::FILE* output_;
    std::size_t blockSize_;
    std::unique_ptr<unsigned char[]> memory_;
    unsigned char* block_;    // the first sample not written out
    unsigned char* blockEnd_; // block_ + blockSize_
    std::uint64_t written_ = 0;
};

} // namespace extract
