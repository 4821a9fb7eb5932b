// File-system queries and operations the converter needs beyond streams.
#pragma once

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

struct PathInfo {
    FileId id;
    bool isDirectory = false;
    bool isRegular = false;
};

std::optional<FileId> fileIdentity(const FILE* stream);
// Follows symbolic links; nullopt when nothing of that name exists (errno set).
std::optional<PathInfo> pathInfo(const char* path);
// Whether this process may open an existing file of that name for writing.
bool isWritable(const char* path);
// Renames from over to, replacing a file of that name; 0 on success, else errno is set.
int renameReplacing(const char* from, const char* to);
int removeFile(const char* path);
// Whether two names in one folder name the same file: byte for byte on POSIX, ignoring case as
// NTFS and FAT do on Windows.
bool sameFileName(const char* a, const char* b);
// A length of an open file by its descriptor; -1 with errno on failure.
std::int64_t fileLength(int fd);
// Whether that length is what reading the file gives: not for the files Linux's proc and sys
// file systems make as they are read (/proc/version has a length of 0, sysfs files 4096).
bool lengthIsKnown(int fd);
// The text for an errno value.
const char* errorText(int code);

} // namespace crt
