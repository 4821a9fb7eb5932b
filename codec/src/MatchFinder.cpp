#include <codec/MatchFinder.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace codec {
namespace {

// Slots for twice the window, so that a position 4096 back still has its own. Positions are
// stored kBias ahead, so that 0, the empty link, is always out of reach.
constexpr std::uint64_t kSlots = 2 * kWindowSize;
constexpr std::uint64_t kBias = kSlots;
constexpr std::size_t kPrefixes = 256 * 256;

// How many of the 16 samples from a and b on are the same, where both have them.
inline std::size_t commonPrefix16(const std::uint8_t* a, const std::uint8_t* b)
{
    for (std::size_t at = 0; at < kMaxLength; at += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + at, 8);
        std::memcpy(&y, b + at, 8);
        if (std::uint64_t differ = x ^ y; differ != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return at + static_cast<std::size_t>(std::countr_zero(differ)) / 8;
            else
                return at + static_cast<std::size_t>(std::countl_zero(differ)) / 8;
        }
    }
    return kMaxLength;
}

} // namespace

// Neither table is cleared: a position's links are set as it joins, before any search meets
// it, and a prefix's root is taken only once the prefix is marked as seen.
MatchFinder::MatchFinder()
    : heads_(new std::uint64_t[kPrefixes]), links_(new std::uint64_t[2 * kSlots]),
      seen_(new std::uint64_t[kPrefixes / 64]())
{}

Match MatchFinder::Find(const std::uint8_t* at, std::size_t available)
{
    std::uint64_t self = next_++ + kBias;
    if (available < 2)
        return {};
    return available >= kMaxLength ? find<true>(at, self, kMaxLength)
                                   : find<false>(at, self, available);
}

template <bool kWhole>
Match MatchFinder::find(const std::uint8_t* at, std::uint64_t self, std::size_t limit)
{
    std::uint64_t* smaller = &links_[2 * (self % kSlots)]; // where the next smaller node goes
    std::uint64_t* larger = smaller + 1;
    std::size_t prefix = std::size_t{at[0]} << 8 | at[1];
    std::uint64_t& seen = seen_[prefix / 64];
    std::uint64_t bit = std::uint64_t{1} << (prefix % 64);
    std::uint64_t node = (seen & bit) != 0 ? heads_[prefix] : 0;
    seen |= bit;
    heads_[prefix] = self;
    // Every node of the tree shares the prefix; below the last smaller and larger node met,
    // every node shares as much as they did.
    std::size_t smallerShares = 2, largerShares = 2;
    Match best;
    for (;;) {
        std::uint64_t distance = self - node;
        if (distance > kWindowSize) {
            *smaller = *larger = 0;
            return best;
        }
        const std::uint8_t* other = at - distance;
        std::uint64_t* children = &links_[2 * (node % kSlots)];
        std::size_t length;
        if constexpr (kWhole) {
            length = commonPrefix16(at, other);
        } else {
            length = std::min(smallerShares, largerShares);
            while (length < limit && other[length] == at[length])
                ++length;
        }
        if (length > best.length)
            best = {static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(distance)};
        if (length == limit) {
            // The same samples: the new position takes the older one's place.
            *smaller = children[0];
            *larger = children[1];
            return best;
        }
        // The node goes to the new position's smaller or larger side, and the search on to
        // its child towards the new position.
        if (other[length] < at[length]) {
            *smaller = node;
            smaller = &children[1];
            smallerShares = length;
            node = *smaller;
        } else {
            *larger = node;
            larger = &children[0];
            largerShares = length;
            node = *larger;
        }
    }
}

} // namespace codec
