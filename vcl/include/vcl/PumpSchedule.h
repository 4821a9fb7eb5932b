// When Application->ProcessMessages looks at the native queue: about every 4 ms, or at the next
// call when a look is asked for. A conversion calls it once per group of eight tokens, so a call
// costs one decrement until a countdown runs out; then the clock is read. The number of calls
// between two readings doubles or halves to bring them about 1 ms apart, up to a bound that
// keeps a reading near when the calls slow down.
#pragma once

#include <chrono>

class PumpSchedule {
public:
    using Clock = std::chrono::steady_clock;

    // Counts a call; true when it is time to read the clock.
    bool Due() { return --countdown_ <= 0; }
    // At a due call, with the clock's time: whether to look at the queue now.
    bool LookNow(Clock::time_point now);
    // Around each look at the queue, the second with the clock's time.
    void LookStarting();
    void LookEnded(Clock::time_point now);
    // A look at the next call, whenever it comes.
    void Request()
    {
        countdown_ = 0;
        requested_ = true;
    }
    // The time until the next reading will include a wait for messages, not only calls.
    void Interrupt() { measuring_ = false; }

private:
    void countFrom(Clock::time_point now);

    Clock::time_point countingSince_;
    Clock::time_point lastLook_;
    int stride_ = 1;
    int countdown_ = 0;
    bool requested_ = false;
    bool measuring_ = false; // since countingSince_ there were only calls
};
