#include "OptimalParse.h"

#include <codec/Format.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace codec {

OptimalParse::OptimalParse(std::size_t capacity)
    : lengths_(new std::uint8_t[capacity]), distances_(new std::uint16_t[capacity]),
      cost_(new std::uint32_t[capacity + 1]), last_(new std::uint8_t[capacity + 1])
{}

void OptimalParse::Solve(std::size_t end)
{
    std::uint32_t* cost = cost_.get();
    std::uint8_t* last = last_.get();
    cost[0] = 0;
    std::fill(cost + 1, cost + end + 1, std::numeric_limits<std::uint32_t>::max());
    // Of equally cheap paths a node keeps the one whose last token is shortest: the paths to
    // neighbouring nodes then meet soon, even in long runs of one value.
    for (std::size_t k = 0; k < end; ++k) {
        std::uint32_t literal = cost[k] + kLiteralBits;
        if (literal <= cost[k + 1]) {
            cost[k + 1] = literal;
            last[k + 1] = 1;
        }
        std::size_t longest = std::min<std::size_t>(lengths_[k], end - k);
        std::uint32_t reference = cost[k] + kReferenceBits;
        for (std::size_t length = 2; length <= longest; ++length) {
            if (reference <= cost[k + length]) {
                cost[k + length] = reference;
                last[k + length] = static_cast<std::uint8_t>(length);
            }
        }
    }
}

std::size_t OptimalParse::SettledUpTo(std::size_t end) const
{
    // Walks the paths back, the furthest first, until they are at one node.
    std::size_t nodes[kMaxLength];
    std::size_t count = 0;
    for (std::size_t node = end - std::min(end, kMaxLength - 1); node <= end; ++node)
        nodes[count++] = node;
    for (;;) {
        std::size_t* furthest = std::max_element(nodes, nodes + count);
        std::size_t* nearest = std::min_element(nodes, nodes + count);
        if (*furthest == *nearest)
            return *furthest;
        std::size_t node = *furthest;
        for (std::size_t i = 0; i < count; ++i)
            if (nodes[i] == node)
                nodes[i] = node - last_[node];
    }
}

void OptimalParse::Trace(std::size_t node)
{
    while (node > 0) {
        std::size_t length = last_[node];
        node -= length;
        lengths_[node] = static_cast<std::uint8_t>(length);
    }
}

void OptimalParse::Drop(std::size_t from, std::size_t end)
{
    std::memmove(lengths_.get(), lengths_.get() + from, end - from);
    std::memmove(distances_.get(), distances_.get() + from, (end - from) * sizeof(std::uint16_t));
}

} // namespace codec
