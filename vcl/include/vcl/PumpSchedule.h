// When Application->ProcessMessages looks at the native queue. A conversion calls it once per
// group of eight tokens, so a call between two looks costs one decrement. When the countdown
// runs out the clock is read, and the number of calls to the next look doubles or halves so
// that the looks come about every 4 ms.
#pragma once

#include <chrono>

class PumpSchedule {
public:
    // Counts a call; true when it is time to look.
    bool Due() { return --countdown_ <= 0; }
    // Around each look at the queue: the first adapts the number of calls to the time they
    // took, the second starts counting afresh.
    void LookStarting();
    void LookEnded();
    // A look at the next call, whenever it comes. Its time says nothing about the calls.
    void Request()
    {
        countdown_ = 0;
        requested_ = true;
    }
    // The time until the next look will include a wait for messages, not only calls.
    void Interrupt() { measuring_ = false; }

private:
    using Clock = std::chrono::steady_clock;

    Clock::time_point countingSince_;
    int stride_ = 1;
    int countdown_ = 0;
    bool requested_ = false;
    bool measuring_ = false; // since countingSince_ there were only calls
};
