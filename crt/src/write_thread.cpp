#include "write_thread.h"

#include "crt/process.h"
#include "flush_thread.h"
#include "os_file.h"
#include "wait_calling.h"

#include <cerrno>
#include <cstdlib>
#include <new>

namespace crt::detail {

WriteThread::WriteThread(int fd, std::size_t bufferSize) : fd_(fd)
{
    for (int i = 0; i < kBuffers - 1; ++i) {
        auto* buffer = static_cast<unsigned char*>(std::malloc(bufferSize));
        if (buffer == nullptr) {
            while (freeCount_ > 0)
                std::free(free_[--freeCount_]);
            throw std::bad_alloc();
        }
        free_[freeCount_++] = buffer;
    }
    try {
        // The thread starts with the ending signals blocked, so that the main thread takes them.
        EndingHeld held;
        flusher_ = std::make_unique<FlushThread>(fd);
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        while (freeCount_ > 0)
            std::free(free_[--freeCount_]);
        throw;
    }
}

WriteThread::~WriteThread()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    while (freeCount_ > 0)
        std::free(free_[--freeCount_]);
}

int WriteThread::Pass(unsigned char*& buffer, std::size_t size, bool flush,
                      const WaitingCall& waiting)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (error_ != 0)
        return error_;
    queue_[(head_ + queued_) % kBuffers] = {buffer, size, flush};
    // The writer is woken for several buffers at a time, not for each.
    if (++queued_ == kWakeAt)
        changed_.notify_all();
    WaitCalling(changed_, lock, waiting, [this] { return freeCount_ > 0; });
    buffer = free_[--freeCount_];
    return 0;
}

int WriteThread::Wait(const WaitingCall& waiting)
{
    int written;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.notify_all();
        WaitCalling(changed_, lock, waiting, [this] { return queued_ == 0; });
        written = error_;
    }
    // Each flush is asked for once its writes are done, so none is asked for from now on.
    int flushed = flusher_->Wait(waiting);
    return written != 0 ? written : flushed;
}

void WriteThread::Run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return queued_ > 0 || stopping_; });
        if (queued_ == 0)
            return;
        Part part = queue_[head_];
        bool failed = error_ != 0; // what follows a failed write is dropped
        lock.unlock();
        int code = 0;
        if (!failed) {
            if (!os::writeOut(fd_, part.data, part.size))
                code = errno != 0 ? errno : EIO;
            else if (part.flush)
                flusher_->Ask();
        }
        lock.lock();
        head_ = (head_ + 1) % kBuffers;
        --queued_;
        free_[freeCount_++] = part.data;
        if (code != 0 && error_ == 0)
            error_ = code;
        if (queued_ == 0 || freeCount_ == 1)
            changed_.notify_all(); // a caller may wait for the last write or for a buffer
    }
}

} // namespace crt::detail
