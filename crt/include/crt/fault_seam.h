// Lets tests make the file system fail, on POSIX and on Windows alike: a hook asked before each
// call the streams and the file operations make to the operating system. Only the buffer refills
// and flushes reach it, never a per-byte call, so it costs nothing while unset.
#pragma once

#include <cstddef>
#include <functional>

namespace crt::testing {

// Sync flushes a file's data or a folder's entries to the disk; Link is the hard link that stands
// in for a rename that must not replace, where the file system has no such rename.
enum class FileCall { Open, Read, Write, Seek, Close, Rename, Sync, Link };

// fd is the descriptor (-1 for Open, Rename and Link; on Windows a C runtime descriptor over the
// file handle), size the bytes asked for (0 where none). Returns 0 to let the call go ahead, or the
// errno it fails with. A failed Close still releases the descriptor, as close() does.
using FaultHook = std::function<int(FileCall call, int fd, std::size_t size)>;

// Installs the hook for as long as the object lives.
class ScopedFaultHook {
public:
    explicit ScopedFaultHook(FaultHook hook);
    ~ScopedFaultHook();
    ScopedFaultHook(const ScopedFaultHook&) = delete;
    ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

} // namespace crt::testing
