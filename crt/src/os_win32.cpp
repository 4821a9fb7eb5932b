// The Windows side of the file calls. Descriptors are C runtime descriptors over Win32 file
// handles, so that the runtime's own _get_osfhandle works on them. Paths come in the ANSI code
// page and go to the wide functions, as long paths (\\?\) where they would pass MAX_PATH.
#include "crt/fault_seam.h"
#include "crt/files.h"
#include "crt/stream.h"
#include "os_file.h"

#include <windows.h>

#include <string>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <io.h>

namespace crt {
namespace {

int errnoFor(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_UNABLE_TO_REMOVE_REPLACED:
        return EACCES;
    default:
        return EIO;
    }
}

// Sets errno from the thread's last Win32 error; returns -1 for the caller to pass on.
int failWithLastError()
{
    errno = errnoFor(GetLastError());
    return -1;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

std::wstring wideText(const char* text)
{
    int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (size <= 1)
        return std::wstring();
    std::wstring converted(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, converted.data(), size);
    converted.resize(static_cast<std::size_t>(size - 1));
    return converted;
}

// A path the wide calls take whatever its length: one that would pass MAX_PATH (less room for
// a file name, as folders need) goes as a full \\?\ path, which Windows does not limit.
std::wstring widePath(const char* path)
{
    std::wstring wide = wideText(path);
    if (wide.size() < MAX_PATH - 12 || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    full.resize(size);
    if (full.rfind(L"\\\\", 0) == 0) // \\server\share
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

bool isDirectory(const char* path)
{
    DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileId idOf(const BY_HANDLE_FILE_INFORMATION& info)
{
    return FileId{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

} // namespace

const std::size_t kPathMax = 32768;

namespace os {

int openFile(const char* path, OpenMode mode)
{
    DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_WRITE;
    DWORD disposition = mode == OpenMode::Read               ? OPEN_EXISTING
                        : mode == OpenMode::CreateOrTruncate ? CREATE_ALWAYS
                                                             : CREATE_NEW;
    if (injected(testing::FileCall::Open, -1, 0))
        return -1;
    HANDLE file = CreateFileW(widePath(path).c_str(), access, kShareAll, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        // A folder cannot be opened as a file; say so rather than "access denied".
        errno = error == ERROR_ACCESS_DENIED && isDirectory(path) ? EISDIR : errnoFor(error);
        return -1;
    }
    if (mode == OpenMode::Read && GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file); // only a file on a disk is an input, not a device or a pipe
        errno = EINVAL;
        return -1;
    }
    int flags = _O_BINARY | (mode == OpenMode::Read ? _O_RDONLY : _O_WRONLY);
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), flags);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
        return -1;
    }
    return fd;
}

int closeFile(int fd)
{
    int code = injectedFault(testing::FileCall::Close, fd, 0);
    int result = _close(fd);
    if (code == 0)
        return result;
    errno = code;
    return -1;
}

long readSome(int fd, unsigned char* into, std::size_t size)
{
    if (injected(testing::FileCall::Read, fd, size))
        return -1;
    DWORD got = 0;
    DWORD want = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    if (!ReadFile(handleOf(fd), into, want, &got, nullptr)) {
        if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF)
            return 0;
        return failWithLastError();
    }
    return static_cast<long>(got);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size)
{
    if (size > 0 && injected(testing::FileCall::Write, fd, size))
        return false;
    return writeOut(fd, data, size);
}

bool writeOut(int fd, const unsigned char* data, std::size_t size)
{
    HANDLE file = handleOf(fd);
    while (size > 0) {
        DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD put = 0;
        if (!WriteFile(file, data, chunk, &put, nullptr)) {
            failWithLastError();
            return false;
        }
        if (put == 0) {
            errno = EIO;
            return false;
        }
        data += put;
        size -= put;
    }
    return true;
}

std::int64_t seek(int fd, std::int64_t offset, int whence)
{
    if (injected(testing::FileCall::Seek, fd, 0))
        return -1;
    DWORD method = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER at;
    if (!SetFilePointerEx(handleOf(fd), distance, &at, method))
        return failWithLastError();
    return at.QuadPart;
}

int openSpool()
{
    if (injected(testing::FileCall::Open, -1, 0))
        return -1;
    wchar_t folder[MAX_PATH + 1];
    DWORD size = GetTempPathW(MAX_PATH + 1, folder);
    if (size == 0 || size > MAX_PATH)
        return failWithLastError();
    static LONG made = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring path = std::wstring(folder, size) + L"pcm-spool-" +
                            std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(InterlockedIncrement(&made)) + L".tmp";
        // Windows deletes it when its last handle closes, however the process ends.
        HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return failWithLastError();
        }
        int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY);
        if (fd < 0) {
            CloseHandle(file);
            errno = EMFILE;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

int duplicate(int fd) { return _dup(fd); }

void startWriteOut(int, std::int64_t, std::int64_t) {}

int syncFile(int fd)
{
    if (injected(testing::FileCall::Sync, fd, 0))
        return -1;
    return syncOut(fd);
}

int syncOut(int fd)
{
    if (!FlushFileBuffers(handleOf(fd)))
        return failWithLastError();
    return 0;
}

} // namespace os

std::optional<FileId> fileIdentity(const FILE* stream)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handleOf(stream->fd), &info)) {
        failWithLastError();
        return std::nullopt;
    }
    return idOf(info);
}

std::optional<OpenFileInfo> openFileInfo(const FILE* stream)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handleOf(stream->fd), &info)) {
        failWithLastError();
        return std::nullopt;
    }
    auto length =
        static_cast<std::int64_t>(std::uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    return OpenFileInfo{idOf(info), length};
}

namespace {

std::optional<PathInfo> infoOf(const char* path, DWORD flags)
{
    // No access rights are needed to ask for the identity; backup semantics open folders too.
    HANDLE file = CreateFileW(widePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        failWithLastError();
        return std::nullopt;
    }
    // A device or a pipe (NUL, CON, a named pipe; under wine a FIFO or /dev/zero) is not
    // FILE_TYPE_DISK, and may have no identity to give.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return PathInfo{};
    }
    BY_HANDLE_FILE_INFORMATION info;
    bool known = GetFileInformationByHandle(file, &info) != FALSE;
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!known) {
        errno = errnoFor(error);
        return std::nullopt;
    }
    bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    bool link = (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
                (flags & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
    return PathInfo{idOf(info), directory, !directory && !link};
}

} // namespace

std::optional<PathInfo> pathInfo(const char* path) { return infoOf(path, 0); }

std::optional<PathInfo> linkInfo(const char* path)
{
    return infoOf(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

std::optional<PathInfo> descriptorInfo(int fd)
{
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        errno = EBADF;
        return std::nullopt;
    }
    // A console, a pipe or the null device has no identity to compare.
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return PathInfo{};
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
        failWithLastError();
        return std::nullopt;
    }
    bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return PathInfo{idOf(info), directory, !directory};
}

int writeRefusal(const char* path)
{
    DWORD attributes = GetFileAttributesW(widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return errnoFor(GetLastError());
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return EISDIR;
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? EACCES : 0;
}

namespace {

// The path made absolute against the current folder; as it is when that fails.
std::wstring fullPath(const std::wstring& path)
{
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (size == 0 || size >= full.size())
        return path;
    full.resize(size);
    return full;
}

} // namespace

int renameReplacing(const char* from, const char* to)
{
    if (os::injected(testing::FileCall::Rename, -1, 0))
        return -1;
    // Full paths: wine's ReplaceFileW fails on names relative to the current folder.
    std::wstring source = fullPath(widePath(from));
    std::wstring target = fullPath(widePath(to));
    // The replaced file's security descriptor and attributes pass to the new one.
    if (ReplaceFileW(target.c_str(), source.c_str(), nullptr, 0, nullptr, nullptr))
        return 0;
    DWORD error = GetLastError();
    // Nothing to replace (any more), or the replaced file is gone and the new one still has its
    // own name: a plain rename finishes it.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND &&
        error != ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
        errno = errnoFor(error);
        return -1;
    }
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return failWithLastError();
    return 0;
}

int renameNoReplace(const char* from, const char* to)
{
    if (os::injected(testing::FileCall::Rename, -1, 0))
        return -1;
    if (!MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), 0))
        return failWithLastError();
    return 0;
}

int removeFile(const char* path)
{
    if (!DeleteFileW(widePath(path).c_str()))
        return failWithLastError();
    return 0;
}

int flushFolder(const char*) { return 0; }

void takeRights(FILE*, const char*) {}

std::int64_t fileLength(int fd)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handleOf(fd), &size))
        return failWithLastError();
    return size.QuadPart;
}

bool isRegularFile(int fd) { return GetFileType(handleOf(fd)) == FILE_TYPE_DISK; }

bool lengthIsKnown(int) { return true; }

bool sameFileName(const char* a, const char* b)
{
    std::wstring wa = wideText(a);
    std::wstring wb = wideText(b);
    return CompareStringOrdinal(wa.c_str(), -1, wb.c_str(), -1, TRUE) == CSTR_EQUAL;
}

const char* errorText(int code) { return std::strerror(code); }

} // namespace crt
