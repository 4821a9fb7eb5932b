#include "vcl/PumpSchedule.h"

namespace {

constexpr auto kLookInterval = std::chrono::microseconds(4000);
constexpr auto kReadingInterval = std::chrono::microseconds(1000);
// The most calls between two readings: a reading (some tens of nanoseconds, a few hundred under
// wine) costs next to nothing among them even at a nanosecond a call, and calls that slow down
// are noticed after this many.
constexpr int kMaxStride = 1 << 16;

} // namespace

bool PumpSchedule::LookNow(Clock::time_point now)
{
    if (requested_)
        return true;
    if (measuring_) {
        auto elapsed = now - countingSince_;
        if (elapsed < kReadingInterval / 2 && stride_ < kMaxStride)
            stride_ *= 2;
        else if (elapsed > kReadingInterval * 2 && stride_ > 1)
            stride_ /= 2;
    }
    countFrom(now);
    return now - lastLook_ >= kLookInterval;
}

void PumpSchedule::LookStarting()
{
    // What the look dispatches may call ProcessMessages itself (a drop converts from inside
    // it); its time is no measure of the calls.
    measuring_ = false;
    requested_ = false;
}

void PumpSchedule::LookEnded(Clock::time_point now)
{
    lastLook_ = now;
    // A request made during the look stands.
    if (requested_)
        countdown_ = 0;
    else
        countFrom(now);
}

void PumpSchedule::countFrom(Clock::time_point now)
{
    countdown_ = stride_;
    countingSince_ = now;
    measuring_ = true;
}
