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
    const std::uint32_t* cost = cost_.get();
    // A path over the whole input goes through one of the nodes end - 15 .. end. Not through
    // one that costs what the next costs, though, or not necessarily: from a later node there is
    // never more left to pay. The others are marked, a bit each, and the marks walk back along
    // every cheapest path; the last node that all of them reach is on a cheapest path to each.
    constexpr std::size_t kRing = 2 * kMaxLength;
    std::uint32_t marks[kRing] = {};
    std::uint32_t all = 0;
    std::size_t first = end - std::min(end, kMaxLength - 1);
    for (std::size_t node = first; node <= end; ++node) {
        if (node == end || cost[node] < cost[node + 1]) {
            marks[node % kRing] |= 1u << (node - first);
            all |= 1u << (node - first);
        }
    }
    for (std::size_t node = end;; --node) {
        std::uint32_t mark = marks[node % kRing];
        marks[node % kRing] = 0;
        if (mark == all || node == 0)
            return node;
        if (mark == 0)
            continue;
        if (cost[node - 1] + kLiteralBits == cost[node])
            marks[(node - 1) % kRing] |= mark;
        for (std::size_t length = 2; length <= std::min(node, kMaxLength); ++length) {
            std::size_t from = node - length;
            if (lengths_[from] >= length && cost[from] + kReferenceBits == cost[node])
                marks[from % kRing] |= mark;
        }
    }
}

std::uint32_t OptimalParse::CutCost(std::size_t end) const
{
    // The cheapest node a path over the whole input may go through is the first of those
    // SettledUpTo() marks (costs only rise along the block).
    std::size_t node = end - std::min(end, kMaxLength - 1);
    while (node < end && cost_[node] == cost_[node + 1])
        ++node;
    return cost_[end] - cost_[node];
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
