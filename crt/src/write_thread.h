// The writer of a stream whose writes overlap the caller's work: full buffers are queued for a
// thread of its own, which writes them to the descriptor in order while the caller fills the next,
// and has the data flushed to the disk behind it, on another, every few MiB.
#pragma once

#include "crt/stream.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace crt::detail {

class FlushThread;

class WriteThread {
public:
    // Takes the buffers the queue needs, all of bufferSize bytes, and starts the threads, which
    // take no signal; throws std::bad_alloc or std::system_error.
    WriteThread(int fd, std::size_t bufferSize);
    // Writes what is queued, then ends the threads.
    ~WriteThread();
    WriteThread(const WriteThread&) = delete;
    WriteThread& operator=(const WriteThread&) = delete;

    // Queues the size bytes of buffer and replaces it with an empty one, waiting for one to be
    // free (calling waiting meanwhile, as Wait does); once they are written, with flush all that
    // was written so far is flushed to the disk. After a failed write nothing more is queued:
    // buffer stays and that write's errno is returned.
    int Pass(unsigned char*& buffer, std::size_t size, bool flush, const WaitingCall& waiting);
    // Waits until every write queued and every flush asked for is done, calling waiting every few
    // milliseconds where it is set; 0, or the errno of the first that failed.
    int Wait(const WaitingCall& waiting);

private:
    struct Part {
        unsigned char* data = nullptr;
        std::size_t size = 0;
        bool flush = false;
    };
    // The caller's buffer and those of the queue.
    static constexpr int kBuffers = 8;
    static constexpr int kWakeAt = 4;

    void Run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned char* free_[kBuffers] = {};
    int freeCount_ = 0;
    Part queue_[kBuffers];
    int head_ = 0;   // the part being written, or the next
    int queued_ = 0; // parts not written yet, the one being written included
    int error_ = 0;
    bool stopping_ = false;
    std::unique_ptr<FlushThread> flusher_;
    std::thread thread_;
};

} // namespace crt::detail
