// The operating system's file calls behind the streams: descriptors, EINTR and short writes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crt::testing {
enum class FileCall;
}

namespace crt::os {

enum class OpenMode { Read, CreateOrTruncate, CreateNew };

int openFile(const char* path, OpenMode mode); // a descriptor, or -1 with errno
int closeFile(int fd);
long readSome(int fd, unsigned char* into, std::size_t size); // bytes, 0 at the end, -1 on error
bool writeAll(int fd, const unsigned char* data, std::size_t size);
// writeAll without asking the fault hook: for a write the hook was asked about already.
bool writeOut(int fd, const unsigned char* data, std::size_t size);
std::int64_t seek(int fd, std::int64_t offset, int whence);
// A file open for reading and writing in the temporary folder, without a name, or with one only
// for as long as it takes to remove it: it goes when it is closed. -1 with errno.
int openSpool();
// Another descriptor of the same open file, which closes on its own. -1 with errno.
int duplicate(int fd);
// Flushes the file's data to the disk; 0, or -1 with errno.
int syncFile(int fd);
// syncFile for its data alone, without asking the fault hook: for a flush before the last.
int syncOut(int fd);
// Starts writing that part of the file out to the disk and returns at once; nothing where the
// system has no such call.
void startWriteOut(int fd, std::int64_t offset, std::int64_t length);

// What a test's fault hook says about the call: 0, or the errno to fail it with.
int injectedFault(testing::FileCall call, int fd, std::size_t size);
// Sets errno to the fault a test injects into the call; true when there is one.
bool injected(testing::FileCall call, int fd, std::size_t size);

} // namespace crt::os
