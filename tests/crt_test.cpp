// Our streams: what they open for reading (regular files only, without waiting on a pipe), the
// read buffer parsed in place, writes that bypass the buffer, and writes on a thread of their own.
#include "support/TempDir.h"

#include <crt/fault_seam.h>
#include <crt/files.h>
#include <crt/stream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <span>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(Streams, OpenForReadingTakesOnlyRegularFiles)
{
    TempDir dir;
    writeFile(dir / "file", {1, 2});
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    struct Case {
        std::string path;
        int error; // 0: opens
    } cases[] = {{dir / "file", 0},
                 {dir / "folder", EISDIR},
                 {dir / "pipe", EINVAL},
                 {"/dev/zero", EINVAL},
                 {dir / "none", ENOENT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        crt::FILE* stream = crt::fopen(c.path.c_str(), "rb");
        EXPECT_EQ(stream != nullptr, c.error == 0);
        if (stream == nullptr) {
            EXPECT_EQ(errno, c.error);
            continue;
        }
        // Blocking again: the bytes come, then the end.
        EXPECT_EQ(crt::fgetc(stream), 1);
        EXPECT_EQ(crt::fgetc(stream), 2);
        EXPECT_EQ(crt::fgetc(stream), -1);
        EXPECT_FALSE(crt::ferror(stream));
        crt::fclose(stream);
    }
}

// A reader of blocks parses the read buffer in place: what fbuffered shows is what fgetc would
// give next, fskip takes it, and fgetc reads the next buffer once it is used up.
TEST(Streams, BufferedBytesAreReadInPlace)
{
    TempDir dir;
    writeFile(dir / "file", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    crt::FILE* stream = crt::fopen((dir / "file").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(crt::setbuffersize(stream, 4), 0);
    EXPECT_TRUE(crt::fbuffered(stream).empty());
    EXPECT_EQ(crt::fgetc(stream), 0);
    std::span<const unsigned char> ahead = crt::fbuffered(stream);
    EXPECT_EQ(std::vector<unsigned char>(ahead.begin(), ahead.end()),
              (std::vector<unsigned char>{1, 2, 3}));
    crt::fskip(stream, 2);
    EXPECT_EQ(crt::ftell(stream), 3);
    EXPECT_EQ(crt::fgetc(stream), 3);
    EXPECT_TRUE(crt::fbuffered(stream).empty());
    EXPECT_EQ(crt::fgetc(stream), 4);
    EXPECT_EQ(crt::fbuffered(stream).size(), 3u);
    crt::fskip(stream, 3);
    EXPECT_EQ(crt::fgetc(stream), 8);
    EXPECT_EQ(crt::fgetc(stream), 9);
    EXPECT_FALSE(crt::feof(stream));
    EXPECT_EQ(crt::fgetc(stream), -1);
    EXPECT_TRUE(crt::feof(stream));
    EXPECT_EQ(crt::ftell(stream), 10);
    crt::fclose(stream);
}

// frefill reads the next buffer only once the last is used up, takes nothing, and is empty at
// the end.
TEST(Streams, RefillReadsTheNextBufferWhenNeeded)
{
    TempDir dir;
    writeFile(dir / "file", {0, 1, 2, 3, 4, 5});
    crt::FILE* stream = crt::fopen((dir / "file").c_str(), "rb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(crt::setbuffersize(stream, 4), 0);
    auto bytes = [](std::span<const unsigned char> span) {
        return std::vector<unsigned char>(span.begin(), span.end());
    };
    EXPECT_EQ(bytes(crt::frefill(stream)), (std::vector<unsigned char>{0, 1, 2, 3}));
    crt::fskip(stream, 1);
    EXPECT_EQ(bytes(crt::frefill(stream)), (std::vector<unsigned char>{1, 2, 3}));
    crt::fskip(stream, 3);
    EXPECT_EQ(crt::ftell(stream), 4);
    EXPECT_EQ(bytes(crt::frefill(stream)), (std::vector<unsigned char>{4, 5}));
    EXPECT_EQ(crt::ftell(stream), 4);
    crt::fskip(stream, 2);
    EXPECT_FALSE(crt::feof(stream));
    EXPECT_TRUE(crt::frefill(stream).empty());
    EXPECT_TRUE(crt::feof(stream));
    EXPECT_EQ(crt::ftell(stream), 6);
    crt::fclose(stream);
}

// Small writes gather in the buffer; one at least as large as the buffer flushes what is
// there and goes to the file as it is, in one call; errors stay.
TEST(Streams, WritesAsLargeAsTheBufferGoStraightOut)
{
    using crt::testing::FileCall;
    TempDir dir;
    std::string path = dir / "file";
    crt::FILE* stream = crt::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(crt::setbuffersize(stream, 100), 0);
    std::vector<std::size_t> writes;
    bool fail = false;
    crt::testing::ScopedFaultHook hook([&](FileCall call, int, std::size_t size) {
        if (call == FileCall::Write)
            writes.push_back(size);
        return call == FileCall::Write && fail ? ENOSPC : 0;
    });
    std::vector<unsigned char> bytes(250, 0x11);
    crt::fwrite(bytes.data(), 1, 30, stream);
    crt::fwrite(bytes.data(), 1, 69, stream);
    EXPECT_TRUE(writes.empty());
    crt::fwrite(bytes.data(), 1, 100, stream);
    EXPECT_EQ(writes, (std::vector<std::size_t>{99, 100}));
    EXPECT_EQ(std::filesystem::file_size(path), 199u);
    crt::fwrite(bytes.data(), 1, 1, stream);
    EXPECT_EQ(crt::ftell(stream), 200);
    fail = true;
    EXPECT_EQ(crt::fwrite(bytes.data(), 1, 250, stream), 0u);
    EXPECT_EQ(crt::errorCode(stream), ENOSPC);
    fail = false;
    crt::fwrite(bytes.data(), 1, 250, stream);
    EXPECT_EQ(crt::errorCode(stream), ENOSPC);
    EXPECT_NE(crt::fclose(stream), 0);
    EXPECT_EQ(writes, (std::vector<std::size_t>{99, 100, 1}));
}

// The read end of a pipe that a thread fills with the bytes and then closes.
struct FedPipe {
    int fd = -1;
    std::thread feeder;

    explicit FedPipe(const std::vector<unsigned char>& bytes)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            return;
        fd = ends[0];
        feeder = std::thread([&bytes, in = ends[1]] {
            for (std::size_t at = 0; at < bytes.size();) {
                ssize_t put = ::write(in, bytes.data() + at, bytes.size() - at);
                if (put <= 0)
                    break;
                at += static_cast<std::size_t>(put);
            }
            ::close(in);
        });
    }
    ~FedPipe()
    {
        if (fd >= 0)
            ::close(fd);
        if (feeder.joinable())
            feeder.join();
    }
};

// What comes through a descriptor is kept where it can be read again and sought: a file read
// from its start as it is, anything else (a pipe, a file read from its middle) copied, up to a
// most, into a file of no name in the temporary folder, which leaves nothing behind there.
TEST(Streams, SpoolsWhatCannotBeReadTwice)
{
    std::vector<unsigned char> sent(200000);
    for (std::size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<unsigned char>(i * 13);
    TempDir dir;
    writeFile(dir / "file", Bytes(sent.begin(), sent.end()));
    std::filesystem::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    struct stat file {};
    ASSERT_EQ(::stat((dir / "file").c_str(), &file), 0);
    struct Case {
        const char* name;
        std::size_t from; // where the descriptor stands
        std::uint64_t most;
        bool pipe;
        bool copied;
    } cases[] = {
        {"a file from its start", 0, std::uint64_t{1} << 40, false, false},
        {"a file from its start, beyond a most", 0, 70000, false, false},
        {"a file from its middle", 1000, std::uint64_t{1} << 40, false, true},
        {"a file from its middle, to a most", 1000, 70000, false, true},
        {"a file from its end", sent.size(), 100, false, true},
        {"a pipe", 0, std::uint64_t{1} << 40, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<FedPipe> pipe;
        int fd = -1;
        if (c.pipe) {
            pipe.emplace(sent);
            fd = pipe->fd;
        } else {
            fd = ::open((dir / "file").c_str(), O_RDONLY);
            ::lseek(fd, static_cast<off_t>(c.from), SEEK_SET);
        }
        crt::SpoolFailure failed = crt::SpoolFailure::Read;
        crt::FILE* stream = crt::fspool(fd, c.most, &failed);
        if (!c.pipe)
            ::close(fd);
        ASSERT_NE(stream, nullptr) << std::strerror(errno);
        EXPECT_EQ(failed, crt::SpoolFailure::None);
        struct stat kept {};
        ASSERT_EQ(::fstat(crt::fileno(stream), &kept), 0);
        EXPECT_EQ(kept.st_ino != file.st_ino, c.copied);
        // A copy is kept whole up to the most; the file as it is, whole.
        std::size_t size = sent.size() - c.from;
        if (c.copied)
            size = std::min<std::uint64_t>(size, c.most);
        EXPECT_EQ(crt::fileLength(crt::fileno(stream)), static_cast<std::int64_t>(size));
        std::vector<unsigned char> got;
        for (int byte; (byte = crt::fgetc(stream)) >= 0;)
            got.push_back(static_cast<unsigned char>(byte));
        EXPECT_TRUE(std::equal(got.begin(), got.end(), sent.begin() + c.from,
                               sent.begin() + c.from + size));
        EXPECT_EQ(got.size(), size);
        EXPECT_TRUE(crt::feof(stream));
        if (size > 1) {
            EXPECT_EQ(crt::fseek(stream, 1, SEEK_SET), 0);
            EXPECT_EQ(crt::fgetc(stream), sent[c.from + 1]);
        }
        EXPECT_FALSE(crt::ferror(stream));
        EXPECT_EQ(std::filesystem::is_empty(dir / "tmp"), true);
        crt::fclose(stream);
    }
}

// A failed read or a failed copy fails it, saying which, and so does a temporary folder that is
// not there; nothing is left behind.
TEST(Streams, ASpoolThatFailsSaysWhatFailed)
{
    using crt::testing::FileCall;
    TempDir dir;
    writeFile(dir / "file", Bytes(100000, 7));
    std::filesystem::create_directory(dir / "tmp");
    struct Case {
        const char* name;
        std::string folder;
        std::optional<FileCall> failing;
        int error;
        crt::SpoolFailure failed;
    } cases[] = {
        {"a failed read", dir / "tmp", FileCall::Read, EIO, crt::SpoolFailure::Read},
        {"a failed copy", dir / "tmp", FileCall::Write, ENOSPC, crt::SpoolFailure::Keep},
        {"no temporary folder", dir / "none", std::nullopt, ENOENT, crt::SpoolFailure::Keep},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedTmpdir tmp(c.folder);
        int fd = ::open((dir / "file").c_str(), O_RDONLY);
        ::lseek(fd, 10, SEEK_SET);
        crt::testing::ScopedFaultHook hook(
            [&](FileCall call, int, std::size_t) { return call == c.failing ? c.error : 0; });
        crt::SpoolFailure failed = crt::SpoolFailure::None;
        errno = 0;
        EXPECT_EQ(crt::fspool(fd, 1 << 20, &failed), nullptr);
        EXPECT_EQ(errno, c.error);
        EXPECT_EQ(failed, c.failed);
        ::close(fd);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
}

// Bytes that must wait go into a file without a name in the temporary folder and are read back
// from its start; a write that failed shows when they are to be read.
TEST(Streams, ATemporaryFileIsWrittenThenReadBack)
{
    using crt::testing::FileCall;
    TempDir dir;
    std::filesystem::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    std::vector<unsigned char> bytes(200000);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    crt::FILE* stream = crt::ftmpfile();
    ASSERT_NE(stream, nullptr);
    crt::fwrite(bytes.data(), 1, 10, stream);
    crt::fwrite(bytes.data() + 10, 1, bytes.size() - 10, stream);
    ASSERT_EQ(crt::freread(stream), 0);
    std::vector<unsigned char> got;
    for (std::span<const unsigned char> part; !(part = crt::frefill(stream)).empty();) {
        got.insert(got.end(), part.begin(), part.end());
        crt::fskip(stream, part.size());
    }
    EXPECT_TRUE(got == bytes);
    EXPECT_TRUE(crt::feof(stream));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    EXPECT_EQ(crt::fclose(stream), 0);

    stream = crt::ftmpfile();
    ASSERT_NE(stream, nullptr);
    {
        crt::testing::ScopedFaultHook hook(
            [](FileCall call, int, std::size_t) { return call == FileCall::Write ? ENOSPC : 0; });
        crt::fwrite(bytes.data(), 1, bytes.size(), stream);
    }
    errno = 0;
    EXPECT_EQ(crt::freread(stream), EOF);
    EXPECT_EQ(errno, ENOSPC);
    crt::fclose(stream);

    ScopedTmpdir none(dir / "none");
    EXPECT_EQ(crt::ftmpfile(), nullptr);
    EXPECT_EQ(errno, ENOENT);
}

TEST(Streams, ADiscardingStreamCountsWhatItIsGiven)
{
    crt::FILE* stream = crt::fdiscard();
    ASSERT_NE(stream, nullptr);
    std::vector<unsigned char> bytes(crt::kBufferSize * 3, 0x5A);
    crt::fwrite(bytes.data(), 1, 10, stream);
    crt::fwrite(bytes.data(), 1, bytes.size(), stream);
    EXPECT_EQ(crt::fflush(stream), 0);
    EXPECT_EQ(crt::ftell(stream), static_cast<std::int64_t>(bytes.size() + 10));
    EXPECT_EQ(crt::fclose(stream), 0);
}

std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::vector<unsigned char> bytes(std::filesystem::file_size(path));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Writes of a stream whose large file is written on a thread of its own: the same bytes, the
// same calls asked of the fault hook for writes of up to a buffer (a larger one goes as several),
// a fault there failing the stream at once, a seek waiting for the writes before it.
TEST(Streams, OverlappedWritesAreTheSameAsTheStreamsOwn)
{
    using crt::testing::FileCall;
    TempDir dir;
    std::vector<unsigned char> bytes(5 << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 16));
    // Small writes and writes of a buffer's size, then some of several buffers.
    const std::size_t sizes[] = {44, 1000, crt::kBufferSize, 1};
    const std::size_t largeFrom = 4 << 20;
    std::vector<std::size_t> writes[2];
    for (bool overlapped : {false, true}) {
        std::string path = dir / (overlapped ? "overlapped" : "own");
        crt::FILE* stream = crt::fopen(path.c_str(), "wb");
        ASSERT_NE(stream, nullptr);
        if (overlapped)
            crt::foverlapwrites(stream);
        bool large = false;
        crt::testing::ScopedFaultHook hook([&](FileCall call, int, std::size_t size) {
            if (call == FileCall::Write && !large)
                writes[overlapped].push_back(size);
            return 0;
        });
        std::size_t at = 0;
        for (std::size_t i = 0; at < bytes.size(); ++i) {
            if (at >= largeFrom && !large) {
                ASSERT_EQ(crt::fflush(stream), 0);
                large = true;
            }
            std::size_t wanted = large ? 3 * crt::kBufferSize + 5 : sizes[i % std::size(sizes)];
            std::size_t size = std::min(wanted, bytes.size() - at);
            ASSERT_EQ(crt::fwrite(bytes.data() + at, 1, size, stream), size);
            at += size;
        }
        // The header written last over the first bytes, as a conversion does.
        ASSERT_EQ(crt::fseek(stream, 0, SEEK_SET), 0);
        crt::fwrite(bytes.data() + 100, 1, 44, stream);
        EXPECT_EQ(crt::fclose(stream), 0);
    }
    EXPECT_EQ(writes[1], writes[0]);
    std::vector<unsigned char> expected = bytes;
    std::copy_n(bytes.begin() + 100, 44, expected.begin());
    EXPECT_TRUE(fileBytes(dir / "own") == expected);
    EXPECT_TRUE(fileBytes(dir / "overlapped") == expected);

    // A fault on a write well past the first MiB fails the stream as it is asked for.
    std::string path = dir / "faulty";
    crt::FILE* stream = crt::fopen(path.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    crt::foverlapwrites(stream);
    int seen = 0;
    crt::testing::ScopedFaultHook hook([&](FileCall call, int, std::size_t) {
        return call == FileCall::Write && ++seen == 40 ? ENOSPC : 0;
    });
    std::size_t block = crt::kBufferSize;
    for (std::size_t at = 0; at + block <= bytes.size() && !crt::ferror(stream); at += block)
        crt::fwrite(bytes.data() + at, 1, block, stream);
    EXPECT_EQ(seen, 40);
    EXPECT_EQ(crt::errorCode(stream), ENOSPC);
    EXPECT_NE(crt::fclose(stream), 0);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(std::filesystem::file_size(path), 39 * block);
}

// A write that fails on the writer's thread (here past the file size limit) fails the stream by
// its next flush, with that write's errno.
TEST(Streams, AWriteFailedOnTheWritersThreadFailsTheStream)
{
    TempDir dir;
    std::string path = dir / "limited";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {3 << 20, 3 << 20};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        crt::FILE* stream = crt::fopen(path.c_str(), "wb");
        if (stream == nullptr)
            ::_exit(1);
        crt::foverlapwrites(stream);
        std::vector<unsigned char> block(crt::kBufferSize, 0x42);
        for (int i = 0; i < 80; ++i)
            crt::fwrite(block.data(), 1, block.size(), stream);
        int flushed = crt::fflush(stream);
        int code = crt::errorCode(stream);
        int closed = crt::fclose(stream);
        ::_exit(flushed != 0 && code == EFBIG && closed != 0 && errno == EFBIG ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::filesystem::file_size(path), 3u << 20);
}

// Reads a pipe to its end on a thread of its own, counting the bytes into drained, then closes
// it. With a gate it stops once it has gateAt bytes, until the gate is free; after 20 s it goes on
// all the same, so that a test fails instead of hanging.
std::thread drainPipe(int fd, std::size_t& drained, std::timed_mutex* gate = nullptr,
                      std::size_t gateAt = 0)
{
    return std::thread([fd, &drained, gate, gateAt] {
        std::vector<char> into(1 << 16);
        bool passed = gate == nullptr, held = false;
        for (;;) {
            if (!passed && drained >= gateAt) {
                held = gate->try_lock_for(std::chrono::seconds(20));
                passed = true;
            }
            ssize_t got = ::read(fd, into.data(), into.size());
            if (got <= 0)
                break;
            drained += static_cast<std::size_t>(got);
        }
        ::close(fd);
        if (held)
            gate->unlock();
    });
}

// The data is flushed to the disk on a thread of its own as it is written; a flush that fails
// there (on a pipe, which has nothing to flush) fails the stream when it is closed.
TEST(Streams, AFlushFailedBehindTheWritesFailsTheStream)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::size_t drained = 0;
    std::thread reader = drainPipe(ends[0], drained);
    crt::FILE* stream = crt::fdopen(ends[1], "wb");
    ASSERT_NE(stream, nullptr);
    crt::fwritebehind(stream);
    crt::foverlapwrites(stream);
    std::vector<unsigned char> block(crt::kBufferSize, 0x42);
    for (int i = 0; i < 80; ++i)
        crt::fwrite(block.data(), 1, block.size(), stream);
    int closed = crt::fclose(stream);
    int code = errno;
    reader.join();
    EXPECT_NE(closed, 0);
    EXPECT_EQ(code, EINVAL);
    EXPECT_EQ(drained, 80 * block.size());
}

// While the writes behind the stream wait for the disk (here a pipe whose reader has stopped),
// the stream calls its waiting call every few milliseconds; the writes go on once the reader
// does, which the call itself lets it do.
TEST(Streams, AStreamWaitingForItsWritesCallsTheCallerBack)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    crt::FILE* stream = crt::fdopen(ends[1], "wb");
    ASSERT_NE(stream, nullptr);
    crt::foverlapwrites(stream);
    struct Waiting {
        std::timed_mutex reading;
        int calls = 0;
    } waiting;
    waiting.reading.lock();
    crt::fwhilewaiting(stream, {[](void* context) {
                                    auto* w = static_cast<Waiting*>(context);
                                    if (++w->calls == 5)
                                        w->reading.unlock();
                                },
                                &waiting});
    // The first MiB goes straight into the pipe, which holds 64 KiB: the reader takes it, then
    // waits for the calls.
    std::size_t drained = 0;
    std::thread reader = drainPipe(ends[0], drained, &waiting.reading, 1 << 20);
    std::vector<unsigned char> block(crt::kBufferSize, 0x42);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(crt::fwrite(block.data(), 1, block.size(), stream), block.size());
    EXPECT_EQ(crt::fclose(stream), 0);
    reader.join();
    EXPECT_GE(waiting.calls, 5);
    EXPECT_EQ(drained, 40 * block.size());
}

} // namespace
