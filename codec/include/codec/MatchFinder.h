// The longest match at every position, exactly: the most samples, up to 16, that equal the
// samples at one distance of 1 to 4096 back, never reaching before the first sample.
//
// Positions go in a binary search tree per two-sample prefix, ordered by their next 16 samples,
// the newest at the root: the new position's search path holds its neighbours in that order,
// which share the longest prefixes with it, and splits the tree around it. A position whose 16
// samples equal an older one's takes its place, so runs and repeats cost one step. Positions
// more than 4096 back drop out where the search meets them (all below them are older).
#pragma once

#include <codec/Format.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace codec {

struct Match {
    std::uint32_t length = 0;   // 0 where no two samples match
    std::uint32_t distance = 0; // 1 to 4096
};

class MatchFinder {
public:
    MatchFinder();

    // The longest match at the next position, counted from 0, which also joins the tree; every
    // position is given once, in order. at points at its samples, with the samples of the last
    // 4096 positions before it (as far as there are); available: how many samples follow from
    // at on, itself included (the match is no longer).
    Match Find(const std::uint8_t* at, std::size_t available);

    std::uint64_t Position() const { return next_; }

private:
    template <bool kWhole>
    Match find(const std::uint8_t* at, std::uint64_t self, std::size_t limit);

    std::uint64_t next_ = 0;
    std::unique_ptr<std::uint64_t[]> heads_; // per prefix, its tree's root
    std::unique_ptr<std::uint64_t[]> links_; // per position's slot, its two children
    std::unique_ptr<std::uint64_t[]> seen_;  // a bit per prefix: it has a root
};

} // namespace codec
