#include "extract/OutputWindow.h"

#include <cstring>

namespace extract {

OutputWindow::OutputWindow(crt::FILE* output, std::size_t blockSize, std::size_t room)
    : output_(output), blockSize_(blockSize),
      memory_(new unsigned char[kWindowSize + blockSize_ + room]),
      block_(memory_.get() + kWindowSize), blockEnd_(block_ + blockSize_)
{
    std::memset(memory_.get(), 0x80, kWindowSize);
}

unsigned char* OutputWindow::FlushBlocks(unsigned char* at)
{
    auto pending = static_cast<std::size_t>(at - block_);
    std::size_t whole = pending / blockSize_ * blockSize_;
    crt::fwrite(block_, 1, whole, output_);
    written_ += whole;
    // The window and the samples past the whole blocks move to the front.
    std::memmove(memory_.get(), block_ + whole - kWindowSize, kWindowSize + pending - whole);
    return at - whole;
}

unsigned char* OutputWindow::FlushAll(unsigned char* at)
{
    auto pending = static_cast<std::size_t>(at - block_);
    crt::fwrite(block_, 1, pending, output_);
    written_ += pending;
    std::memmove(memory_.get(), block_ + pending - kWindowSize, kWindowSize);
    return block_;
}

} // namespace extract
