#include "crt/fault_seam.h"
#include "crt/files.h"
#include "crt/process.h"
#include "crt/stream.h"
#include "os_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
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
    // A file created new is an output's temporary one: no one else reads it before it is done.
    mode_t rights = mode == OpenMode::CreateNew ? 0600 : 0666;
    int fd;
    do
        fd = ::open(path, flags, rights);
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
    else if (::fcntl(fd, F_SETFL, 0) != 0) // of the flags it may change, only O_NONBLOCK was set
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
    return writeOut(fd, data, size);
}

bool writeOut(int fd, const unsigned char* data, std::size_t size)
{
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

int openSpool()
{
    if (injected(FileCall::Open, -1, 0))
        return -1;
    const char* folder = std::getenv("TMPDIR");
    if (folder == nullptr || *folder == 0)
        folder = "/tmp";
    int fd = ::open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EISDIR from a kernel without O_TMPFILE, EOPNOTSUPP from a file system without it.
    if (fd >= 0 || (errno != EISDIR && errno != EOPNOTSUPP))
        return fd;
    std::string path = std::string(folder) + "/.pcm-spool-XXXXXX";
    // No clean-up runs while the file has its name: an ending signal waits for it to go.
    EndingHeld held;
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(path.c_str());
    return fd;
}

int duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

void startWriteOut(int fd, std::int64_t offset, std::int64_t length)
{
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)length;
#endif
}

int syncFile(int fd)
{
    if (injected(FileCall::Sync, fd, 0))
        return -1;
    int result;
    do
        result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

int syncOut(int fd)
{
    int result;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace os

const std::size_t kPathMax = PATH_MAX;

namespace {

FileId idOf(const struct stat& st)
{
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The process's umask, read where that changes nothing; setting it to read it back would give
// a file another thread creates meanwhile the wrong mode.
mode_t readUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

mode_t processUmask()
{
    static const mode_t mask = readUmask();
    return mask;
}

} // namespace

std::optional<FileId> fileIdentity(const FILE* stream)
{
    struct stat st {};
    if (::fstat(stream->fd, &st) != 0)
        return std::nullopt;
    return idOf(st);
}

std::optional<OpenFileInfo> openFileInfo(const FILE* stream)
{
    struct stat st {};
    if (::fstat(stream->fd, &st) != 0)
        return std::nullopt;
    return OpenFileInfo{idOf(st), static_cast<std::int64_t>(st.st_size)};
}

std::optional<PathInfo> pathInfo(const char* path)
{
    struct stat st {};
    if (::stat(path, &st) != 0)
        return std::nullopt;
    return PathInfo{idOf(st), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

std::optional<PathInfo> linkInfo(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return std::nullopt;
    return PathInfo{idOf(st), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

std::optional<PathInfo> descriptorInfo(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::nullopt;
    return PathInfo{idOf(st), S_ISDIR(st.st_mode), S_ISREG(st.st_mode)};
}

int writeRefusal(const char* path)
{
    if (::access(path, W_OK) != 0)
        return errno == EROFS ? EROFS : EACCES;
    // A file without any write bit counts as read-only even for a user whom access() lets
    // through, as the read-only attribute does on Windows.
    struct stat st {};
    if (::stat(path, &st) != 0)
        return errno;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : 0;
}

int renameReplacing(const char* from, const char* to)
{
    if (os::injected(os::FileCall::Rename, -1, 0))
        return -1;
    return ::rename(from, to);
}

int renameNoReplace(const char* from, const char* to)
{
    if (!os::injected(os::FileCall::Rename, -1, 0) &&
        ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // The file system has no such rename: a hard link takes the name only if it is free.
    if (!os::injected(os::FileCall::Link, -1, 0) && ::link(from, to) == 0) {
        ::unlink(from);
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return -1;
    // Nor hard links: an empty file of our own takes the name, then the rename replaces it.
    int claim = os::openFile(to, os::OpenMode::CreateNew);
    if (claim < 0)
        return -1;
    ::close(claim);
    if (renameReplacing(from, to) == 0)
        return 0;
    int code = errno;
    ::unlink(to);
    errno = code;
    return -1;
}
int removeFile(const char* path) { return ::unlink(path); }

int flushFolder(const char* folder)
{
    int fd = ::open(*folder != 0 ? folder : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int result = os::syncFile(fd);
    int code = errno;
    ::close(fd);
    // Some file systems cannot flush a folder, and need not: theirs is no journal to wait for.
    if (result != 0 && code != EINVAL && code != ENOTSUP) {
        errno = code;
        return -1;
    }
    return 0;
}

void takeRights(FILE* stream, const char* path)
{
    int fd = stream->fd;
    struct stat replaced {};
    if (::lstat(path, &replaced) != 0 || !S_ISREG(replaced.st_mode)) {
        (void)::fchmod(fd, 0666 & ~processUmask());
        return;
    }
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return;
    if (now.st_uid != replaced.st_uid || now.st_gid != replaced.st_gid) {
        // Root may keep the owner; a member of the group, the group.
        bool changed = ::fchown(fd, replaced.st_uid, replaced.st_gid) == 0 ||
                       ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid) == 0;
        if (changed && ::fstat(fd, &now) != 0)
            return;
    }
    bool ownerKept = now.st_uid == replaced.st_uid;
    bool groupKept = now.st_gid == replaced.st_gid;
    mode_t mode = replaced.st_mode & 0777;
    if (!groupKept)
        mode &= ~static_cast<mode_t>(S_IRWXG); // those bits were for another group
    if (ownerKept)
        mode |= replaced.st_mode & S_ISUID;
    if (groupKept)
        mode |= replaced.st_mode & S_ISGID;
    (void)::fchmod(fd, mode);
}

std::int64_t fileLength(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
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
