// The message pump on the nogui backend: between looks at the queue ProcessMessages does
// nothing, what is posted is seen at the next call, a pump hook sees every call; and without an
// installed backend the library says so.
#include <vcl.h>
#include <vcl/Backend.h>
#include <vcl/NoGuiBackend.h>

#include <gtest/gtest.h>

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
    backend->SetPumpHook(nullptr);
    int before = backend->PumpCount;
    convert(1000);
    EXPECT_LE(backend->PumpCount - before, 1)
        << "without the hook the calls between looks come back";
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
