// The message pump: its schedule on a clock of the test's own; on the nogui backend, between
// looks at the queue ProcessMessages does nothing, what is posted is seen at the next call, a
// pump hook sees every call; and without an installed backend the library says so.
#include <vcl.h>
#include <vcl/Backend.h>
#include <vcl/NoGuiBackend.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace {

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallBackend(std::make_unique<NoGuiBackend>());
        backend = NoGuiBackend::Current();
    }
    void TearDown() override { backend->SetPumpHook(nullptr); }

    // What a conversion does: one call per group of tokens, nothing pending.
    static void convert(long calls)
    {
        for (long i = 0; i < calls; ++i)
            Application->ProcessMessages();
    }

    NoGuiBackend* backend = nullptr;
};

TEST_F(PumpTest, ATightLoopLooksAtTheQueueOnlyNowAndThen)
{
    constexpr long kCalls = 2'000'000;
    convert(kCalls);
    EXPECT_GE(backend->PumpCount, 1); // the look that installing the backend asked for
    EXPECT_LT(backend->PumpCount, kCalls / 100);
}

TEST_F(PumpTest, WhatIsPostedIsDispatchedAtTheNextCall)
{
    convert(2'000'000); // the calls between two looks have grown many
    for (int round = 0; round < 2; ++round) {
        bool ran = false;
        backend->PostCall([&] { ran = true; });
        Application->ProcessMessages();
        EXPECT_TRUE(ran) << "round " << round;
    }
}

TEST_F(PumpTest, AHookSeesEveryCall)
{
    convert(2'000'000);
    int hooked = 0;
    backend->SetPumpHook([&] { ++hooked; });
    convert(1000);
    EXPECT_EQ(hooked, 1000);
    // Also the calls an event makes, as a drop converts inside its own: its look and each call.
    hooked = 0;
    backend->PostCall([] { convert(1000); });
    Application->ProcessMessages();
    EXPECT_EQ(hooked, 1001);
    backend->SetPumpHook(nullptr);
    int before = backend->PumpCount;
    convert(1000);
    EXPECT_LT(backend->PumpCount - before, 10)
        << "without the hook the calls between looks come back";
}

// Calls that come every perCall for a while, on a clock of the test's own.
class PumpClock {
public:
    using Clock = PumpSchedule::Clock;

    struct Seen {
        long readings = 0;
        long looks = 0;
        Clock::duration longestGap{}; // between two looks
    };

    Seen calls(std::chrono::nanoseconds perCall, std::chrono::milliseconds span)
    {
        Seen seen;
        for (Clock::time_point end = now_ + span; now_ < end; now_ += perCall) {
            if (!pump_.Due())
                continue;
            ++seen.readings;
            if (!pump_.LookNow(now_))
                continue;
            ++seen.looks;
            seen.longestGap = std::max(seen.longestGap, now_ - lastLook_);
            lastLook_ = now_;
            pump_.LookStarting();
            pump_.LookEnded(now_);
        }
        return seen;
    }

private:
    PumpSchedule pump_;
    Clock::time_point now_ = Clock::time_point{} + std::chrono::hours(1);
    Clock::time_point lastLook_ = now_;
};

TEST(PumpSchedule, LooksEvery4MsAndReadsTheClockOnlyEverySoManyCalls)
{
    using namespace std::chrono_literals;
    PumpClock clock;
    // A fast conversion: 4 million calls in 400 ms.
    PumpClock::Seen fast = clock.calls(100ns, 400ms);
    EXPECT_GE(fast.looks, 80);
    EXPECT_LE(fast.looks, 101);
    EXPECT_LE(fast.longestGap, 5ms);
    EXPECT_LT(fast.readings, 4'000'000 / 1000) << "the calls between two readings grow";

    // The calls get 10 times slower: the first reading is late, then they come about every
    // millisecond again.
    PumpClock::Seen slow = clock.calls(1us, 100ms);
    EXPECT_LE(slow.longestGap, 15ms);
    PumpClock::Seen settled = clock.calls(1us, 200ms);
    EXPECT_LE(settled.longestGap, 7ms);
    EXPECT_GE(settled.looks, 200 / 7);
}

TEST(NoBackend, CurrentBackendSaysThatNoneIsInstalled)
{
    InstallBackend(nullptr);
    EXPECT_EQ(InstalledBackend(), nullptr);
    EXPECT_EQ(NoGuiBackend::Current(), nullptr);
    try {
        CurrentBackend();
        FAIL() << "no exception";
    } catch (const EInvalidOperation& error) {
        EXPECT_NE(std::string(error.what()).find("No backend is installed"), std::string::npos)
            << error.what();
    }
    InstallBackend(std::make_unique<NoGuiBackend>());
    EXPECT_NE(NoGuiBackend::Current(), nullptr);
}

} // namespace
