// An output file written under a temporary name in the target's folder and renamed onto the
// target only once it is complete and on the disk, so that a failed conversion, a signal or a
// power cut leaves any earlier file of that name as it was.
#pragma once

#include <base/AnsiString.h>

#include <crt/files.h>
#include <crt/stream.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace batch {

// Folders whose entries commits changed, to be flushed to the disk once for many files.
class FolderFlushes {
public:
    struct Failure {
        std::string folder;
        int code; // errno
    };

    void Add(const AnsiString& folder);
    // Flushes each folder once and forgets them; those that failed.
    std::vector<Failure> Flush();

private:
    std::unordered_set<std::string> folders_;
};

struct CommitOptions {
    // False: a file that has the target's name by the time of the rename is kept, and the
    // commit fails with EEXIST.
    bool replace = true;
    // Where the flush of the target's folder is left for later; none: flushed at once.
    FolderFlushes* flushes = nullptr;
};

class SafeOutput {
public:
    // What Commit returns when the file to be replaced is read-only: not an errno.
    static constexpr int kTargetReadOnly = -1;

    SafeOutput() = default;
    SafeOutput(const SafeOutput&) = delete;
    SafeOutput& operator=(const SafeOutput&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~SafeOutput();

    // Creates the temporary file, named after the program that makes it
    // (".pcm-pack-0123456789abcdef.tmp"), which only its owner may read until the commit; 0, or
    // the errno of the failure.
    int Create(const AnsiString& target, const char* program);
    crt::FILE* Stream() const { return stream_; }
    // The temporary file's identity, which the commit gives the target.
    std::optional<crt::FileId> Identity() const { return identity_; }
    // Gives the file the rights of the one it replaces (or a new file's), flushes it to the
    // disk, closes it and renames it onto the target, then flushes the folder; 0, EEXIST when
    // the target may not be replaced and exists, kTargetReadOnly, or the errno of the failure.
    int Commit(const CommitOptions& options = {});
    // What has the target's name once Commit succeeded.
    std::optional<crt::FileId> Committed() const { return committedId_; }

    // Removes the temporary file of every output being written. Safe in a signal handler, so
    // that a process ended by a signal leaves none behind.
    static void RemoveTemporaries() noexcept;

private:
    int finish(const CommitOptions& options);
    void Discard();
    // The outputs being written form a list that the clean-up of an ending signal walks; it
    // changes only while no clean-up can run.
    void Enlist() noexcept;
    void Delist() noexcept;

    AnsiString target_;
    AnsiString temporary_;
    crt::FILE* stream_ = nullptr;
    bool committed_ = false;
    std::optional<crt::FileId> identity_;
    std::optional<crt::FileId> committedId_;
    SafeOutput* next_ = nullptr;
    bool listed_ = false;
};

} // namespace batch
