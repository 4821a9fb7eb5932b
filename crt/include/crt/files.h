// File-system queries and operations the converter needs beyond streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace crt {

struct FILE;

// Identifies a file independent of the name it was reached by (device and inode, or volume
// serial and file index on Windows). Two names of one file give equal identities.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept
    {
        return static_cast<std::size_t>(id.file * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

struct PathInfo {
    FileId id;
    bool isDirectory = false;
    bool isRegular = false;
};

// The longest path the file calls take, terminating zero included.
extern const std::size_t kPathMax;

std::optional<FileId> fileIdentity(const FILE* stream);
struct OpenFileInfo {
    FileId id;
    std::int64_t length = 0;
};
// The identity and the length of the stream's file, asked at once; nullopt with errno set.
std::optional<OpenFileInfo> openFileInfo(const FILE* stream);
// Follows symbolic links; nullopt when nothing of that name exists (errno set).
std::optional<PathInfo> pathInfo(const char* path);
// What the name itself is, a symbolic link not followed: what a rename onto it would replace.
std::optional<PathInfo> linkInfo(const char* path);
// What a descriptor is open on, such as standard output; a pipe or a device is neither a folder
// nor a regular file. Nullopt with errno when the descriptor is not open.
std::optional<PathInfo> descriptorInfo(int fd);
// Why this process may not open an existing file of that name for writing: 0 when it may,
// EROFS on a read-only file system, EACCES when the file is read-only (no write permission or
// attribute; a file with no write bit counts as read-only even for root).
int writeRefusal(const char* path);
// Renames from over to, replacing a file of that name; 0 on success, else -1 with errno set.
// On Windows the replaced file's security and attributes pass to the new one.
int renameReplacing(const char* from, const char* to);
// Renames from to to only if nothing has that name, which is checked and taken at once; else
// -1 with errno EEXIST (or another errno).
int renameNoReplace(const char* from, const char* to);
int removeFile(const char* path);
// Writes the stream's buffer out and flushes the file's data to the disk; 0, or -1 with errno
// set (and the stream's error kept).
int flushToDisk(FILE* stream);
// Flushes a folder's entries (names created, renamed, removed) to the disk; 0, or -1 with errno.
// Nothing on Windows, whose file systems log their entries themselves.
int flushFolder(const char* folder);
// Gives the file being written through stream the rights of the file that it will replace at
// path: its owner and group where this process may set them, and its mode, less the group's
// bits when the group could not be kept and less the set-id bits of whatever was not kept; when
// no regular file is there, the mode a new file gets. What cannot be set stays as created,
// readable by the owner alone (a file system without modes, say). On Windows the rename keeps
// the replaced file's security, so this does nothing.
void takeRights(FILE* stream, const char* path);
// Whether two names in one folder name the same file: byte for byte on POSIX, ignoring case as
// NTFS and FAT do on Windows.
bool sameFileName(const char* a, const char* b);
// Whether the descriptor is open on a regular file (one that can be sought), not a pipe or a
// device.
bool isRegularFile(int fd);
// A length of an open file by its descriptor; -1 with errno on failure.
std::int64_t fileLength(int fd);
// Whether that length is what reading the file gives: not for the files Linux's proc and sys
// file systems make as they are read (/proc/version has a length of 0, sysfs files 4096).
bool lengthIsKnown(int fd);
// The text for an errno value.
const char* errorText(int code);

} // namespace crt
