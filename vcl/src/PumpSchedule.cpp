#include "vcl/PumpSchedule.h"

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(4);
constexpr int kMaxStride = 1 << 20;

} // namespace

void PumpSchedule::LookStarting()
{
    if (measuring_ && !requested_) {
        auto elapsed = Clock::now() - countingSince_;
        if (elapsed < kLookInterval / 2 && stride_ < kMaxStride)
            stride_ *= 2;
        else if (elapsed > kLookInterval * 2 && stride_ > 1)
            stride_ /= 2;
    }
    // What the look dispatches may call ProcessMessages itself (a drop converts from inside
    // it); its time is no measure of the calls.
    measuring_ = false;
    requested_ = false;
}

void PumpSchedule::LookEnded()
{
    // A request made during the look stands.
    if (requested_) {
        countdown_ = 0;
        return;
    }
    countdown_ = stride_;
    measuring_ = true;
    countingSince_ = Clock::now();
}
