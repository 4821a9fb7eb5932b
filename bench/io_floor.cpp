// What any converter must at least spend, without decoding: for each input it reads the file
// whole in 64 KiB blocks into one reused buffer, writes as many bytes as its WAV file has to a
// temporary file beside it, flushes that to the disk and renames it onto the input's name with
// .WAV; once all are done it flushes their folders. With --no-flush, nothing is flushed.
//
//   pcm-io-floor [--no-flush] INPUT OUTPUT-BYTES [INPUT OUTPUT-BYTES ...]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool fail(const char* what, const std::string& path)
{
    std::fprintf(stderr, "pcm-io-floor: %s %s: %s\n", what, path.c_str(), std::strerror(errno));
    return false;
}

std::string folderOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// x/a.snd gives x/a.WAV, as the converter names it.
std::string outputOf(const std::string& input)
{
    std::size_t slash = input.rfind('/');
    std::size_t dot = input.rfind('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? input.substr(0, dot) : input) + ".WAV";
}

bool readWhole(const std::string& path, unsigned char* buffer)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail("cannot open", path);
    ssize_t got;
    while ((got = ::read(fd, buffer, kBlock)) > 0) {
    }
    ::close(fd);
    return got == 0 || fail("cannot read", path);
}

bool writeOutput(const std::string& input, unsigned long long bytes, unsigned char* buffer,
                 bool flush, unsigned serial)
{
    std::string output = outputOf(input);
    std::string temporary =
        folderOf(input) + ".floor-" + std::to_string(::getpid()) + "-" + std::to_string(serial);
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail("cannot create", temporary);
    while (bytes > 0) {
        std::size_t part = bytes < kBlock ? static_cast<std::size_t>(bytes) : kBlock;
        ssize_t put = ::write(fd, buffer, part);
        if (put <= 0) {
            ::close(fd);
            return fail("cannot write", temporary);
        }
        bytes -= static_cast<unsigned long long>(put);
    }
    if (flush && ::fsync(fd) != 0) {
        ::close(fd);
        return fail("cannot flush", temporary);
    }
    if (::close(fd) != 0)
        return fail("cannot write", temporary);
    if (::rename(temporary.c_str(), output.c_str()) != 0)
        return fail("cannot rename onto", output);
    return true;
}

bool flushFolder(const std::string& folder)
{
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0)
        return fail("cannot flush", folder);
    ::close(fd);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    bool flush = true;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--no-flush") == 0) {
        flush = false;
        first = 2;
    }
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fprintf(stderr, "usage: pcm-io-floor [--no-flush] INPUT OUTPUT-BYTES ...\n");
        return 2;
    }
    std::vector<unsigned char> buffer(kBlock);
    std::set<std::string> folders;
    for (int i = first; i + 1 < argc; i += 2) {
        std::string input = argv[i];
        unsigned long long bytes = std::strtoull(argv[i + 1], nullptr, 10);
        if (!readWhole(input, buffer.data()) ||
            !writeOutput(input, bytes, buffer.data(), flush, static_cast<unsigned>(i)))
            return 1;
        folders.insert(folderOf(input));
    }
    if (flush)
        for (const std::string& folder : folders)
            if (!flushFolder(folder))
                return 1;
    return 0;
}
