#include "flush_thread.h"

#include "wait_calling.h"

#include "os_file.h"

#include <cerrno>

namespace crt::detail {

FlushThread::FlushThread(int fd) : fd_(fd), thread_([this] { Run(); }) {}

FlushThread::~FlushThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void FlushThread::Ask()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_ = true;
    }
    changed_.notify_all();
}

int FlushThread::Wait(const WaitingCall& waiting)
{
    std::unique_lock<std::mutex> lock(mutex_);
    WaitCalling(changed_, lock, waiting, [this] { return !asked_ && !flushing_; });
    return error_;
}

void FlushThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return asked_ || stopping_; });
        if (!asked_)
            return;
        asked_ = false;
        flushing_ = true;
        lock.unlock();
        // A failure is kept: the same descriptor's next flush need not report it again.
        int code = os::syncOut(fd_) != 0 ? (errno != 0 ? errno : EIO) : 0;
        lock.lock();
        flushing_ = false;
        if (code != 0 && error_ == 0)
            error_ = code;
        changed_.notify_all();
    }
}

} // namespace crt::detail
