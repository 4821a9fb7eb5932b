#include <codec/MatchFinder.h>

#include <algorithm>

namespace codec {
namespace {

// Slots for twice the window, so that a position 4096 back still has its own. Positions are
// stored kBias ahead, so that 0, the empty link, is always out of reach.
constexpr std::uint64_t kSlots = 2 * kWindowSize;
constexpr std::uint64_t kBias = kSlots;
constexpr std::size_t kPrefixes = 256 * 256;

} // namespace

MatchFinder::MatchFinder()
    : heads_(new std::uint64_t[kPrefixes]()), links_(new std::uint64_t[2 * kSlots]())
{}

Match MatchFinder::Find(const std::uint8_t* at, std::size_t available)
{
    std::uint64_t self = next_++ + kBias;
    std::size_t limit = std::min(available, kMaxLength);
    Match best;
    if (limit < 2)
        return best;
    std::uint64_t* smaller = &links_[2 * (self % kSlots)]; // where the next smaller node goes
    std::uint64_t* larger = smaller + 1;
    std::uint64_t& head = heads_[std::size_t{at[0]} << 8 | at[1]];
    std::uint64_t node = head;
    head = self;
    // Every node of the tree shares the prefix; below the last smaller and larger node met,
    // every node shares as much as they did.
    std::size_t smallerShares = 2, largerShares = 2;
    for (;;) {
        std::uint64_t distance = self - node;
        if (distance > kWindowSize) {
            *smaller = *larger = 0;
            return best;
        }
        const std::uint8_t* other = at - distance;
        std::uint64_t* children = &links_[2 * (node % kSlots)];
        std::size_t length = std::min(smallerShares, largerShares);
        while (length < limit && other[length] == at[length])
            ++length;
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
