// The cheapest parse of a block: a shortest path over its positions, node k standing before the
// block's sample k. A literal leads from k to k + 1 for kLiteralBits, a reference from k to
// k + 2 .. k + the longest match at k for kReferenceBits (a shorter one is always the cheaper
// literal). The cost in bits is also the cost in bytes: bytes = ceil(bits / 8), since a flag
// byte serves eight tokens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace codec {

class OptimalParse {
public:
    // Room for capacity samples, left untouched until used: a short input's pages are never
    // faulted in.
    explicit OptimalParse(std::size_t capacity);

    // Per sample of the block, its longest match (below 2: none) and its distance.
    std::uint8_t* Lengths() { return lengths_.get(); }
    std::uint16_t* Distances() { return distances_.get(); }

    // The cheapest paths from node 0 to every node up to end, none reaching past end.
    void Solve(std::size_t end);
    // A node up to which the cheapest path over the whole input may be taken as settled: one
    // that a cheapest path to each node it may go on from (end - 15 .. end) goes through.
    std::size_t SettledUpTo(std::size_t end) const;
    // What taking the cheapest path to end may cost more than the cheapest over the whole
    // input, in bits: from end there is never more left to pay than from an earlier node.
    std::uint32_t CutCost(std::size_t end) const;
    // Puts the tokens of the cheapest path to node in Lengths(): at each token's start, its
    // length, 1 for a literal.
    void Trace(std::size_t node);
    // The matches of samples from..end move to the front.
    void Drop(std::size_t from, std::size_t end);

private:
    std::unique_ptr<std::uint8_t[]> lengths_;
    std::unique_ptr<std::uint16_t[]> distances_;
    std::unique_ptr<std::uint32_t[]> cost_; // per node, the bits of its cheapest path
    std::unique_ptr<std::uint8_t[]> last_;  // per node, the length of that path's last token
};

} // namespace codec
