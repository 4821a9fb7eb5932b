#include "crt/fault_seam.h"
#include "crt/files.h"
#include "crt/stream.h"
#include "os_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace crt {
namespace os {

using testing::FileCall;

int openFile(const char* path, OpenMode mode)
{
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY | O_NONBLOCK; // a named pipe without a writer would block the open
        break;
    case OpenMode::CreateOrTruncate:
        flags |= O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case OpenMode::CreateNew:
        flags |= O_WRONLY | O_CREAT | O_EXCL;
        break;
    }
    if (injected(FileCall::Open, -1, 0))
        return -1;
    int fd;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    if (mode != OpenMode::Read)
        return fd;
    // Only a regular file is an input; it reads blocking again from here on.
    struct stat st {};
    int code = 0;
    if (::fstat(fd, &st) != 0)
        code = errno;
    else if (S_ISDIR(st.st_mode))
        code = EISDIR;
    else if (!S_ISREG(st.st_mode))
        code = EINVAL;
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        code = errno;
    if (code == 0)
        return fd;
    ::close(fd);
    errno = code;
    return -1;
}

int closeFile(int fd)
{
    int code = injectedFault(FileCall::Close, fd, 0);
    int result = ::close(fd);
    if (code == 0)
        return result;
    errno = code;
    return -1;
}

long readSome(int fd, unsigned char* into, std::size_t size)
{
    if (injected(FileCall::Read, fd, size))
        return -1;
    ssize_t got;
    do
        got = ::read(fd, into, size);
    while (got < 0 && errno == EINTR);
    return static_cast<long>(got);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    if (size > 0 && injected(FileCall::Write, fd, size))
        return false;
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

std::int64_t seek(int fd, std::int64_t offset, int whence)
{
    if (injected(FileCall::Seek, fd, 0))
        return -1;
    return ::lseek(fd, static_cast<off_t>(offset), whence);
}

} // namespace os

namespace {
FileId idOf(const struct stat& st)
{
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}
} // namespace

std::optional<FileId> fileIdentity(const FILE* stream)
{
    struct stat st {};
    if (::fstat(stream->fd, &st) != 0)
        return std::nullopt;
    return idOf(st);
}

std::optional<PathInfo> pathInfo(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return std::nullopt;
    return PathInfo{idOf(st), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

bool isWritable(const char* path)
{
    // A file without any write bit counts as read-only even for a user whom access() would let
    // through, as the read-only attribute does on Windows.
    struct stat st {};
    if (::stat(path, &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(path, W_OK) == 0;
}

int renameReplacing(const char* from, const char* to)
{
    if (os::injected(os::FileCall::Rename, -1, 0))
        return -1;
    return ::rename(from, to);
}

int removeFile(const char* path) { return ::unlink(path); }

std::int64_t fileLength(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool lengthIsKnown(int fd)
{
    // The file systems whose files have no length of their own (linux/magic.h).
    constexpr unsigned long kMadeAsRead[] = {
        0x9fa0,     // proc
        0x62656572, // sysfs
        0x62656570, // configfs
        0x64626720, // debugfs
        0x74726163, // tracefs
        0x73636673, // securityfs
        0x27e0eb,   // cgroup
        0x63677270, // cgroup2
    };
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return true;
    for (unsigned long type : kMadeAsRead)
        if (static_cast<unsigned long>(fs.f_type) == type)
            return false;
    return true;
}

bool sameFileName(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

const char* errorText(int code) { return std::strerror(code); }

} // namespace crt
