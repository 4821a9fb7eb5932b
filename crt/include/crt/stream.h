// Buffered binary file streams with the C runtime's calling shape.
//
// fgetc and a one-byte fwrite are inline buffer operations: a call per byte costs a compare and
// a load or store, and the kernel is entered once per 64 KiB. A reader of blocks parses the read
// buffer in place (fbuffered, fskip); a write as large as the buffer goes straight to the
// system. Errors are sticky per stream and keep the errno of the first failure, so a caller can
// check once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace crt {

namespace detail {
class WriteThread;
}

// What a stream calls every few milliseconds while it waits for its threads, where one is set.
struct WaitingCall {
    void (*call)(void* context) = nullptr;
    void* context = nullptr;
};

struct FILE {
    unsigned char* rpos = nullptr; // next byte to read
    unsigned char* rend = nullptr; // end of the bytes read into the buffer
    unsigned char* wpos = nullptr; // next free byte of the write buffer
    unsigned char* wend = nullptr; // end of the write buffer; equals wpos on a read stream
    unsigned char* buf = nullptr;
    std::size_t bufSize = 0;
    std::int64_t bufPos = 0; // file offset of buf[0]
    int fd = -1;             // -1 for a stream over memory or one that discards
    bool writing = false;
    bool eof = false;
    int errorCode = 0;             // errno of the first failure, 0 while none
    std::int64_t behindFrom = -1;  // where writing behind resumes; -1 when it is off
    std::int64_t overlapFrom = -1; // where a writer thread takes the writes over; -1: never
    detail::WriteThread* writer = nullptr;
    WaitingCall waiting;
};

constexpr std::size_t kBufferSize = 64 * 1024;

// Modes: "rb" (an existing regular file; a folder fails with EISDIR, a pipe or a device with
// EINVAL, without waiting for a pipe's writer), "wb" (create or empty),
// "wbx" (create, failing with EEXIST when the name is taken; on POSIX readable by its owner alone
// until takeRights). Null with errno set on failure.
FILE* fopen(const char* path, const char* mode);
// A stream over a descriptor that is open already, such as standard output: "rb" or "wb", with
// no check of what it is. fclose closes the descriptor.
FILE* fdopen(int fd, const char* mode);
// What a failed fspool could not do: read the descriptor, or keep what it read.
enum class SpoolFailure { None, Read, Keep };
// The bytes of a descriptor from where it stands to its end, for a reader that takes them more
// than once: a read stream at their start that seeks, whatever the descriptor is. A regular file
// read from its start is read as it is, through a descriptor of the stream's own; anything else
// (a pipe, a device, a file read from its middle) is copied first, up to most bytes, into a file
// without a name in the temporary folder (TMPDIR, else /tmp; on Windows the one GetTempPath
// names), which goes with the stream. Memory stays one buffer whatever the size. Null with errno
// on failure, and *failed says what failed.
FILE* fspool(int fd, std::uint64_t most, SpoolFailure* failed = nullptr);
// A stream that writes into a file without a name in the temporary folder, as fspool keeps its
// copies, which goes with the stream: for bytes that must wait before they go on. Null with
// errno on failure.
FILE* ftmpfile();
// Turns a stream that wrote a file, such as ftmpfile's, into one that reads the file from its
// start; 0, or EOF with errno set when a write failed.
int freread(FILE* stream);
// A stream that writes to nothing: it keeps no byte and counts them (ftell).
FILE* fdiscard();
// Flushes and closes; 0, or EOF with errno set when anything written through the stream failed.
int fclose(FILE* stream);
int fflush(FILE* stream);
int fseek(FILE* stream, std::int64_t offset, int whence);
// Gives a stream that has not been read or written yet a buffer of size bytes (at least 1)
// instead of kBufferSize; 0, or -1 with errno ENOMEM. Tests use small ones to cross buffer ends.
int setbuffersize(FILE* stream, std::size_t size);
inline std::size_t fbufsize(const FILE* stream) { return stream->bufSize; }
// For a file that will be flushed to the disk when it is done: its data is sent on to the disk
// as it is written, every few MiB, so that the flush waits for the last part alone.
void fwritebehind(FILE* stream);
// For a large file: from its first MiB on, the buffers are written on a thread of the stream's
// own while the caller fills the next ones, and the data written is flushed to the disk on
// another as it comes. fflush, fseek and fclose wait for those writes and flushes; a failed one
// shows at the next buffer passed on or the next of those calls. The fault hook is still asked
// on the caller's thread, with the same calls as without this for writes of up to a buffer (a
// larger one goes as several).
void foverlapwrites(FILE* stream);
// While the stream waits for its threads (for a buffer, as the disk falls behind the caller, or
// for its writes and flushes to be done), waiting is called every few milliseconds, so that a
// caller that must stay live lets its messages through. The call must not use the stream.
inline void fwhilewaiting(FILE* stream, WaitingCall waiting) { stream->waiting = waiting; }
// The position counted from the start of the file.
inline std::int64_t ftell(const FILE* stream)
{
    const unsigned char* at = stream->writing ? stream->wpos : stream->rpos;
    return stream->bufPos + (at - stream->buf);
}
inline int ferror(const FILE* stream) { return stream->errorCode != 0; }
inline int feof(const FILE* stream) { return stream->eof; }
inline int fileno(const FILE* stream) { return stream->fd; }
inline int errorCode(const FILE* stream) { return stream->errorCode; }

namespace detail {
int underflow(FILE* stream);
std::size_t writeSlow(FILE* stream, const void* data, std::size_t size, std::size_t count);
} // namespace detail

// One byte, 0 to 255, or -1 at the end of the file and on every read after it, or on an error.
inline int fgetc(FILE* stream)
{
    if (stream->rpos < stream->rend) [[likely]]
        return *stream->rpos++;
    return detail::underflow(stream);
}

// The bytes read into the buffer and not taken yet, for a caller that parses them in place;
// fskip takes the first count of them (no more than there are). Empty when the buffer is used
// up: fgetc then reads the next buffer.
inline std::span<const unsigned char> fbuffered(const FILE* stream)
{
    return {stream->rpos, stream->rend};
}
inline void fskip(FILE* stream, std::size_t count) { stream->rpos += count; }
// The same, after reading the next buffer where none are left: empty only at the end of the
// file and after an error.
inline std::span<const unsigned char> frefill(FILE* stream)
{
    if (stream->rpos == stream->rend && detail::underflow(stream) >= 0)
        --stream->rpos;
    return fbuffered(stream);
}

// Bytes that fit the buffer's free space are copied into it; a write that does not fit flushes
// the buffer, and goes straight to the system if it is at least as large as the buffer.
inline std::size_t fwrite(const void* data, std::size_t size, std::size_t count, FILE* stream)
{
    std::size_t bytes = size * count;
    if (bytes < static_cast<std::size_t>(stream->wend - stream->wpos)) [[likely]] {
        std::memcpy(stream->wpos, data, bytes);
        stream->wpos += bytes;
        return count;
    }
    return detail::writeSlow(stream, data, size, count);
}

} // namespace crt
