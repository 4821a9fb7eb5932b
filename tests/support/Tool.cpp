#include "support/Tool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A copy of the built tool in a folder every user may enter, made while the tests still run as
// the user that built it (the build tree may lie in a folder others cannot enter, such as root's
// home); removed when the tests end.
struct SharedCopy {
    std::string folder;
    std::string path;

    SharedCopy()
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "pcm-tool-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            return;
        folder = pattern;
        std::error_code copyError, permissionError;
        fs::copy_file(PCM_EXTRACT_PATH, folder + "/pcm-extract", copyError);
        fs::permissions(folder,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec,
                        permissionError);
        if (!copyError && !permissionError)
            path = folder + "/pcm-extract";
    }
    ~SharedCopy()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};

std::unique_ptr<SharedCopy>& sharedCopy()
{
    static std::unique_ptr<SharedCopy> copy;
    return copy;
}

} // namespace

void ShareToolWithOtherUsers()
{
    if (!sharedCopy())
        sharedCopy() = std::make_unique<SharedCopy>();
}

std::string PcmExtract()
{
    const auto& copy = sharedCopy();
    return copy && !copy->path.empty() ? copy->path : PCM_EXTRACT_PATH;
}

ToolRun RunPcmExtract(const std::string& arguments)
{
    return RunShell(PcmExtract() + " " + arguments);
}

ToolRun RunShell(const std::string& command)
{
    ToolRun run{-1, {}, {}};
    int out[2];
    int err[2];
    if (::pipe(out) != 0)
        return run;
    if (::pipe(err) != 0) {
        ::close(out[0]);
        ::close(out[1]);
        return run;
    }
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]})
            ::close(fd);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // Both pipes read as they fill, so that neither writer waits on the other.
    pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && ::poll(ends, 2, -1) >= 0) {
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0)
                continue;
            char chunk[65536];
            ssize_t got = ::read(ends[i].fd, chunk, sizeof chunk);
            if (got > 0) {
                into[i]->append(chunk, static_cast<std::size_t>(got));
                continue;
            }
            ::close(ends[i].fd);
            ends[i].fd = -1;
            --open;
        }
    }
    int status = 0;
    if (child > 0)
        ::waitpid(child, &status, 0);
    run.status = child > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }
