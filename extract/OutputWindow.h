// The decoder's output buffer, which is also its window: samples are decoded straight into it,
// references copy from the 4096 bytes behind the write position, and whole blocks of the
// output stream's buffer size go out in one write each, the last 4096 bytes staying behind.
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
    explicit OutputWindow(crt::FILE* output, std::size_t room);

    // The next sample goes here; the 4096 bytes before it are the window. Before the first
    // sample they hold 0x80, the output form of silence.
    unsigned char* at;

    bool Full() const { return at >= blockEnd_; }
    // Writes out the whole blocks decoded so far.
    void FlushBlocks();
    // Writes out everything decoded so far.
    void FlushAll();
    // Samples decoded so far, written out or not.
    std::uint64_t Samples() const { return written_ + static_cast<std::uint64_t>(at - block_); }

private:
    crt::FILE* output_;
    std::size_t blockSize_;
    std::unique_ptr<unsigned char[]> memory_;
    unsigned char* block_;    // the first sample not written out
    unsigned char* blockEnd_; // block_ + blockSize_
    std::uint64_t written_ = 0;
};

} // namespace extract
