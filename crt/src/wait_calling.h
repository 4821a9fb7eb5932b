// A wait on a condition that lets the caller's call through every few milliseconds.
#pragma once

#include "crt/stream.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace crt::detail {

inline constexpr std::chrono::milliseconds kWaitingStep{4};

// Waits on changed until ready(); where waiting has a call, it is made every kWaitingStep of
// the wait, with the lock released.
template <class Ready>
void WaitCalling(std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                 const WaitingCall& waiting, Ready ready)
{
    if (waiting.call == nullptr) {
        changed.wait(lock, ready);
        return;
    }
    while (!changed.wait_for(lock, kWaitingStep, ready)) {
        lock.unlock();
        waiting.call(waiting.context);
        lock.lock();
    }
}

} // namespace crt::detail
