// Slow and plain counterparts of the encoder's parts, to check them against.
#pragma once

#include <codec/Format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

using Samples = std::vector<std::uint8_t>;

// The longest match at position, every distance tried.
inline std::size_t longestMatch(const Samples& s, std::size_t position)
{
    std::size_t limit = std::min(codec::kMaxLength, s.size() - position);
    std::size_t best = 0;
    for (std::size_t d = 1; d <= std::min(position, codec::kWindowSize); ++d) {
        std::size_t length = 0;
        while (length < limit && s[position + length] == s[position + length - d])
            ++length;
        best = std::max(best, length);
    }
    return best;
}

// The fewest bytes of a stream for s that keeps the encoder's rules, counted in bytes: the
// state is the position and the tokens so far modulo 8, a new group's flag byte paid with its
// first token. The last token yields exactly the last sample.
inline std::size_t smallestStream(const Samples& s)
{
    constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    std::size_t n = s.size();
    std::vector<std::size_t> bytes(8 * (n + 1), kNone);
    bytes[0] = 0;
    for (std::size_t at = 0; at < n; ++at) {
        std::size_t longest = longestMatch(s, at);
        for (std::size_t tokens = 0; tokens < 8; ++tokens) {
            std::size_t here = bytes[8 * at + tokens];
            if (here == kNone)
                continue;
            std::size_t flag = tokens == 0 ? 1 : 0;
            auto reach = [&](std::size_t to, std::size_t cost) {
                std::size_t& there = bytes[8 * to + (tokens + 1) % 8];
                there = std::min(there, here + flag + cost);
            };
            reach(at + 1, 1);
            // A reference that ends the stream yields one sample.
            std::size_t most = std::min(longest, at + 1 == n ? 1 : n - 1 - at);
            for (std::size_t length = 1; length <= most; ++length)
                reach(at + length, 2);
        }
    }
    return *std::min_element(bytes.begin() + static_cast<std::ptrdiff_t>(8 * n), bytes.end());
}

// The same by trying every parse: every token boundary, and at each a literal or a reference of
// every length that some distance repeats (which distance does not change the size). A parse is
// given up once what it has cost already reaches the smallest found.
inline std::size_t smallestStreamOfAllParses(const Samples& s)
{
    std::size_t n = s.size();
    std::vector<std::size_t> longest(n);
    for (std::size_t at = 0; at < n; ++at)
        longest[at] = longestMatch(s, at);
    std::size_t best = n + (n + 7) / 8; // literals only
    auto parse = [&](auto& self, std::size_t at, std::size_t tokens, std::size_t bytes) -> void {
        if (bytes + (tokens + 7) / 8 >= best)
            return;
        if (at == n) {
            best = bytes + (tokens + 7) / 8;
            return;
        }
        // A reference that ends the stream yields one sample.
        std::size_t most =
            at + 1 == n ? std::min<std::size_t>(longest[at], 1) : std::min(longest[at], n - 1 - at);
        for (std::size_t length = most; length >= 1; --length)
            self(self, at + length, tokens + 1, bytes + 2);
        self(self, at + 1, tokens + 1, bytes + 1);
    };
    parse(parse, 0, 0, 0);
    return best;
}
