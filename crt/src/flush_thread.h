// Flushes a file's data to the disk on a thread of its own whenever it is asked, while the file
// is still being written, so that the flush at its end waits only for what came after the last.
#pragma once

#include "crt/stream.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace crt::detail {

class FlushThread {
public:
    // Starts the thread; throws std::system_error. It takes no signal: the caller blocks them.
    explicit FlushThread(int fd);
    // Ends the thread once a flush under way is done.
    ~FlushThread();
    FlushThread(const FlushThread&) = delete;
    FlushThread& operator=(const FlushThread&) = delete;

    // Asks for a flush of what was written so far, and returns at once. Asked again while one
    // is under way, one more follows it.
    void Ask();
    // Waits until no flush is asked for or under way, calling waiting every few milliseconds
    // where it is set; 0, or the errno of the first that failed.
    int Wait(const WaitingCall& waiting);

private:
    void Run();

    int fd_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool flushing_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread thread_;
};

} // namespace crt::detail
