// Tokens into groups: each group's flag byte goes in with its first token, so that a stream
// never ends on a flag byte.
#pragma once

#include <codec/Format.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace codec {

class TokenWriter {
public:
    // sample: unsigned, as a WAV file has it.
    void Literal(std::uint8_t sample)
    {
        openToken();
        bytes_.push_back(LiteralOf(sample));
    }
    // distance 1 to 4096, length 1 to 16.
    void Reference(std::size_t distance, std::size_t length)
    {
        std::size_t flags = openToken();
        bytes_[flags] |= static_cast<std::uint8_t>(FlagBit(tokens_ - 1));
        ReferenceBytes reference = EncodeReference(distance, length);
        bytes_.push_back(reference.first);
        bytes_.push_back(reference.second);
    }

    // The bytes written and not taken; the open group's flag byte still changes with each token.
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // How many of them no later token changes.
    std::size_t Settled() const { return tokens_ == kGroupTokens ? bytes_.size() : flagAt_; }
    // Takes the first count of them.
    void Take(std::size_t count);
    // Bytes written in all, taken or not.
    std::uint64_t Written() const { return taken_ + bytes_.size(); }

private:
    // Opens a group where the last is full; returns where its flag byte is.
    std::size_t openToken()
    {
        if (tokens_ == kGroupTokens) {
            flagAt_ = bytes_.size();
            bytes_.push_back(0);
            tokens_ = 0;
        }
        ++tokens_;
        return flagAt_;
    }

    std::vector<std::uint8_t> bytes_;
    std::size_t flagAt_ = 0;
    int tokens_ = kGroupTokens; // in the open group
    std::uint64_t taken_ = 0;
};

} // namespace codec
