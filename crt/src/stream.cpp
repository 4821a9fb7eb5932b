#include "crt/stream.h"

#include "crt/fault_seam.h"
#include "crt/files.h"
#include "os_file.h"
#include "write_thread.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace crt {
namespace {

// The buffers of the streams closed last, for the next ones to take: a batch of small files
// would otherwise grow and shrink the heap for each.
std::atomic<unsigned char*> spareBuffers[2];

unsigned char* takeBuffer()
{
    for (auto& spare : spareBuffers)
        if (unsigned char* buf = spare.exchange(nullptr))
            return buf;
    return static_cast<unsigned char*>(std::malloc(kBufferSize));
}

void giveBack(unsigned char* buf, std::size_t size)
{
    if (buf != nullptr && size == kBufferSize) {
        for (auto& spare : spareBuffers) {
            unsigned char* none = nullptr;
            if (spare.compare_exchange_strong(none, buf))
                return;
        }
    }
    std::free(buf);
}

void fail(FILE* stream, int code)
{
    if (stream->errorCode == 0)
        stream->errorCode = code != 0 ? code : EIO;
}

constexpr std::int64_t kWriteBehindStep = 2 << 20;

// A part of the file to send on to the disk; none while length is 0.
struct WriteOut {
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// What was written since the last time, to be sent on to the disk once it is a step's worth.
WriteOut dueWriteOut(FILE* stream)
{
    if (stream->behindFrom < 0 || stream->bufPos - stream->behindFrom < kWriteBehindStep)
        return {};
    WriteOut due{stream->behindFrom, stream->bufPos - stream->behindFrom};
    stream->behindFrom = stream->bufPos;
    return due;
}

void writeBehind(FILE* stream)
{
    if (WriteOut due = dueWriteOut(stream); due.length > 0)
        os::startWriteOut(stream->fd, due.offset, due.length);
}

constexpr std::int64_t kOverlapFrom = 1 << 20;

// The stream's writer, started once the stream has written its own share; null where it has
// none (a small file, or no thread could be started: the stream then writes itself).
detail::WriteThread* writerOf(FILE* stream)
{
    if (stream->writer != nullptr || stream->overlapFrom < 0 ||
        stream->bufPos < stream->overlapFrom)
        return stream->writer;
    try {
        stream->writer = new detail::WriteThread(stream->fd, stream->bufSize);
    } catch (...) {
        stream->overlapFrom = -1;
    }
    return stream->writer;
}

// Hands the buffer's bytes to the writer and takes an empty buffer.
void passOn(FILE* stream, detail::WriteThread* writer, std::size_t size)
{
    stream->bufPos += static_cast<std::int64_t>(size);
    bool flush = dueWriteOut(stream).length > 0;
    if (int code = writer->Pass(stream->buf, size, flush, stream->waiting)) {
        fail(stream, code);
        return;
    }
    stream->rpos = stream->rend = stream->buf;
    stream->wend = stream->buf + stream->bufSize;
}

// Writes out the write buffer, or passes it on to the writer; on failure the buffered bytes are
// dropped and the error kept. With wait, the writer's writes are done when it returns.
bool flushWrites(FILE* stream, bool wait)
{
    unsigned char* p = stream->buf;
    std::size_t left = static_cast<std::size_t>(stream->wpos - stream->buf);
    if (stream->errorCode == 0 && stream->fd >= 0 && left > 0) {
        if (os::injected(testing::FileCall::Write, stream->fd, left))
            fail(stream, errno);
        else if (detail::WriteThread* writer = writerOf(stream)) {
            passOn(stream, writer, left);
            left = 0;
        } else if (!os::writeOut(stream->fd, p, left))
            fail(stream, errno);
    }
    stream->bufPos += static_cast<std::int64_t>(left);
    stream->wpos = stream->buf;
    if (stream->writer == nullptr)
        writeBehind(stream);
    else if (int code = wait ? stream->writer->Wait(stream->waiting) : 0)
        fail(stream, code);
    return stream->errorCode == 0;
}

// A stream over the buffer, which it takes; null (and the buffer freed) when there is no memory.
FILE* streamOver(int fd, unsigned char* buf, std::size_t size, bool writing)
{
    auto* stream = new (std::nothrow) FILE;
    if (stream == nullptr || buf == nullptr) {
        delete stream;
        giveBack(buf, size);
        errno = ENOMEM;
        return nullptr;
    }
    stream->fd = fd;
    stream->buf = buf;
    stream->bufSize = size;
    stream->rpos = stream->rend = buf;
    stream->writing = writing;
    stream->wpos = buf;
    stream->wend = writing ? buf + size : buf;
    return stream;
}

} // namespace

FILE* fopen(const char* path, const char* mode)
{
    os::OpenMode how;
    if (std::strcmp(mode, "rb") == 0)
        how = os::OpenMode::Read;
    else if (std::strcmp(mode, "wb") == 0)
        how = os::OpenMode::CreateOrTruncate;
    else if (std::strcmp(mode, "wbx") == 0)
        how = os::OpenMode::CreateNew;
    else {
        errno = EINVAL;
        return nullptr;
    }
    int fd = os::openFile(path, how);
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, how == os::OpenMode::Read ? "rb" : "wb");
    if (stream == nullptr)
        os::closeFile(fd);
    return stream;
}

FILE* fdopen(int fd, const char* mode)
{
    bool writing = std::strcmp(mode, "wb") == 0;
    if (!writing && std::strcmp(mode, "rb") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    return streamOver(fd, takeBuffer(), kBufferSize, writing);
}

FILE* fspool(int fd, std::uint64_t most, SpoolFailure* failed)
{
    auto fails = [failed](SpoolFailure what, int code) -> FILE* {
        if (failed != nullptr)
            *failed = what;
        errno = code;
        return nullptr;
    };
    if (failed != nullptr)
        *failed = SpoolFailure::None;
    if (isRegularFile(fd) && lengthIsKnown(fd) && os::seek(fd, 0, SEEK_CUR) == 0) {
        int own = os::duplicate(fd);
        if (own < 0)
            return fails(SpoolFailure::Read, errno);
        FILE* stream = fdopen(own, "rb");
        if (stream == nullptr) {
            int code = errno;
            os::closeFile(own);
            return fails(SpoolFailure::Read, code);
        }
        return stream;
    }
    int spool = os::openSpool();
    if (spool < 0)
        return fails(SpoolFailure::Keep, errno);
    FILE* stream = fdopen(spool, "rb");
    if (stream == nullptr) {
        int code = errno;
        os::closeFile(spool);
        return fails(SpoolFailure::Keep, code);
    }
    // The stream's buffer carries the bytes across before it reads them back.
    for (std::uint64_t kept = 0; kept < most;) {
        std::uint64_t left = most - kept;
        std::size_t want =
            left < stream->bufSize ? static_cast<std::size_t>(left) : stream->bufSize;
        long got = os::readSome(fd, stream->buf, want);
        SpoolFailure what = SpoolFailure::Read;
        if (got > 0) {
            what = SpoolFailure::Keep;
            if (os::writeAll(spool, stream->buf, static_cast<std::size_t>(got))) {
                kept += static_cast<std::uint64_t>(got);
                continue;
            }
        } else if (got == 0) {
            break;
        }
        int code = errno;
        fclose(stream);
        return fails(what, code);
    }
    if (os::seek(spool, 0, SEEK_SET) != 0) {
        int code = errno;
        fclose(stream);
        return fails(SpoolFailure::Keep, code);
    }
    return stream;
}

FILE* ftmpfile()
{
    int fd = os::openSpool();
    if (fd < 0)
        return nullptr;
    FILE* stream = fdopen(fd, "wb");
    if (stream == nullptr) {
        int code = errno;
        os::closeFile(fd);
        errno = code;
    }
    return stream;
}

int freread(FILE* stream)
{
    if (fflush(stream) != 0 || fseek(stream, 0, SEEK_SET) != 0) {
        errno = stream->errorCode;
        return EOF;
    }
    delete stream->writer;
    stream->writer = nullptr;
    stream->overlapFrom = stream->behindFrom = -1;
    stream->writing = false;
    stream->rpos = stream->rend = stream->wpos = stream->wend = stream->buf;
    return 0;
}

FILE* fdiscard() { return streamOver(-1, takeBuffer(), kBufferSize, true); }

int fflush(FILE* stream)
{
    if (stream->writing)
        flushWrites(stream, true);
    return ferror(stream) ? EOF : 0;
}

int flushToDisk(FILE* stream)
{
    if (fflush(stream) != 0) {
        errno = stream->errorCode;
        return -1;
    }
    if (os::syncFile(stream->fd) != 0) {
        fail(stream, errno);
        return -1;
    }
    return 0;
}

int fclose(FILE* stream)
{
    if (stream->writing)
        flushWrites(stream, true);
    delete stream->writer;
    if (stream->fd >= 0 && os::closeFile(stream->fd) != 0)
        fail(stream, errno);
    int code = stream->writing ? stream->errorCode : 0;
    giveBack(stream->buf, stream->bufSize);
    delete stream;
    if (code == 0)
        return 0;
    errno = code;
    return EOF;
}

void fwritebehind(FILE* stream)
{
    if (stream->writing)
        stream->behindFrom = ftell(stream);
}

void foverlapwrites(FILE* stream)
{
    if (stream->writing && stream->fd >= 0)
        stream->overlapFrom = kOverlapFrom;
}

int setbuffersize(FILE* stream, std::size_t size)
{
    auto* buf = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
    if (buf == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    giveBack(stream->buf, stream->bufSize);
    stream->buf = buf;
    stream->bufSize = size > 0 ? size : 1;
    stream->rpos = stream->rend = stream->wpos = buf;
    stream->wend = stream->writing ? buf + stream->bufSize : buf;
    return 0;
}

int fseek(FILE* stream, std::int64_t offset, int whence)
{
    if (stream->writing) {
        if (!flushWrites(stream, true))
            return -1;
    } else if (whence == SEEK_SET && offset >= stream->bufPos &&
               offset <= stream->bufPos + (stream->rend - stream->buf)) {
        stream->rpos = stream->buf + (offset - stream->bufPos);
        stream->eof = false;
        return 0;
    } else if (whence == SEEK_CUR) {
        offset += ftell(stream);
        whence = SEEK_SET;
    }
    if (stream->fd < 0) { // beyond the bytes of a memory stream, or on one that discards
        fail(stream, EINVAL);
        return -1;
    }
    std::int64_t at = os::seek(stream->fd, offset, whence);
    if (at < 0) {
        fail(stream, errno);
        return -1;
    }
    stream->bufPos = at;
    stream->rpos = stream->rend = stream->buf;
    stream->eof = false;
    return 0;
}

namespace detail {

int underflow(FILE* stream)
{
    if (stream->writing) {
        fail(stream, EBADF);
        return -1;
    }
    if (stream->eof || stream->errorCode != 0)
        return -1;
    if (stream->fd < 0) { // memory: all there is is in the buffer
        stream->eof = true;
        return -1;
    }
    stream->bufPos += stream->rend - stream->buf;
    stream->rpos = stream->rend = stream->buf;
    long got = os::readSome(stream->fd, stream->buf, stream->bufSize);
    if (got <= 0) {
        if (got < 0)
            fail(stream, errno);
        else
            stream->eof = true;
        return -1;
    }
    stream->rend = stream->buf + got;
    return *stream->rpos++;
}

std::size_t writeSlow(FILE* stream, const void* data, std::size_t size, std::size_t count)
{
    if (!stream->writing) {
        fail(stream, EBADF);
        return 0;
    }
    std::size_t bytes = size * count;
    if (bytes == 0 || !flushWrites(stream, false))
        return 0;
    if (bytes < stream->bufSize) {
        std::memcpy(stream->wpos, data, bytes);
        stream->wpos += bytes;
        return count;
    }
    if (stream->overlapFrom >= 0 &&
        stream->bufPos + static_cast<std::int64_t>(bytes) > stream->overlapFrom) {
        // A writer needs the bytes in its buffers: they go through them, a buffer at a time.
        const auto* from = static_cast<const unsigned char*>(data);
        for (std::size_t left = bytes; left > 0;) {
            std::size_t part = left < stream->bufSize ? left : stream->bufSize;
            std::memcpy(stream->wpos, from, part);
            stream->wpos += part;
            from += part;
            left -= part;
            if (left > 0 && !flushWrites(stream, false))
                return 0;
        }
        if (stream->wpos == stream->wend && !flushWrites(stream, false))
            return 0;
        return count;
    }
    if (stream->fd >= 0 &&
        !os::writeAll(stream->fd, static_cast<const unsigned char*>(data), bytes)) {
        fail(stream, errno);
        return 0;
    }
    stream->bufPos += static_cast<std::int64_t>(bytes);
    writeBehind(stream);
    return count;
}

} // namespace detail
} // namespace crt
