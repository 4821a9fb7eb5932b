// The match finder is exact: at every position the longest match that any distance gives, at a
// distance that gives it, within the window and after the first sample.
#include "References.h"
#include "Signals.h"
#include "support/CaseNames.h"

#include <codec/MatchFinder.h>

#include <gtest/gtest.h>

namespace {

struct FinderCase {
    const char* name;
    Samples samples;
};

void PrintTo(const FinderCase& c, std::ostream* out) { *out << c.name; }

Samples sawtooth(std::size_t count)
{
    Samples samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::uint8_t>(0x80 + (i % 97) - (i / 97) % 3);
    return samples;
}

Samples twoValues(std::size_t count)
{
    Samples samples = MakeSignal(Signal::Noise, count, 9);
    for (std::uint8_t& sample : samples)
        sample = sample < 0x80 ? 0x7F : 0x80;
    return samples;
}

class MatchFinderTest : public ::testing::TestWithParam<FinderCase> {};

TEST_P(MatchFinderTest, FindsTheLongestMatchAtEveryPosition)
{
    const Samples& s = GetParam().samples;
    codec::MatchFinder finder;
    for (std::size_t at = 0; at < s.size(); ++at) {
        codec::Match match = finder.Find(s.data() + at, s.size() - at);
        std::size_t longest = longestMatch(s, at);
        if (longest < 2) {
            ASSERT_LT(match.length, 2u) << "at " << at;
            continue;
        }
        ASSERT_EQ(match.length, longest) << "at " << at;
        ASSERT_GE(match.distance, 1u);
        ASSERT_LE(match.distance, std::min<std::size_t>(at, 4096)) << "at " << at;
        for (std::size_t i = 0; i < match.length; ++i)
            ASSERT_EQ(s[at + i], s[at + i - match.distance]) << "at " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MatchFinderTest,
    ::testing::Values(FinderCase{"speech", MakeSignal(Signal::Speech, 12000, 5)},
                      FinderCase{"dithered_silence", MakeSignal(Signal::DitheredSilence, 12000)},
                      FinderCase{"two_values", twoValues(12000)},
                      FinderCase{"silence", MakeSignal(Signal::Silence, 6000)},
                      FinderCase{"period_4096", MakeSignal(Signal::Period4096, 12000, 2)},
                      FinderCase{"music", MakeSignal(Signal::Music, 12000, 3)},
                      FinderCase{"sawtooth", sawtooth(12000)}),
    NameFromCase());

} // namespace
