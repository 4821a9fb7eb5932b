// An output file written under a temporary name in the target's folder and renamed over the
// target only once it is complete, so that a failed conversion leaves any earlier file of that
// name as it was.
#pragma once

#include <base/AnsiString.h>

#include <crt/stream.h>

namespace extract {

class SafeOutput {
public:
    SafeOutput() = default;
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~SafeOutput();

    // Creates the temporary file; 0, or the errno of the failure.
    int Create(const AnsiString& target);
    crt::FILE* Stream() const { return stream_; }
    // Closes the stream and renames the file over the target; 0, or the errno of the failure.
    int Commit();

    // Removes the temporary file of every output being written. Safe in a signal handler, so
    // that a process ended by a signal leaves none behind.
    static void RemoveTemporaries() noexcept;

private:
    void Discard();
    // The outputs being written form a list that the clean-up of an ending signal walks; it
    // changes only while no clean-up can run.
    void Enlist() noexcept;
    void Delist() noexcept;

    AnsiString target_;
    AnsiString temporary_;
    crt::FILE* stream_ = nullptr;
    bool committed_ = false;
    SafeOutput* next_ = nullptr;
    bool listed_ = false;
};

} // namespace extract
