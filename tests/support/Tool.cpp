#include "support/Tool.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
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

ToolRun RunPcmExtract(const std::string& arguments)
{
    const auto& copy = sharedCopy();
    std::string tool = copy && !copy->path.empty() ? copy->path : PCM_EXTRACT_PATH;
    std::string command = tool + " " + arguments + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ToolRun run{-1, {}};
    if (pipe == nullptr)
        return run;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe) != nullptr)
        run.output += chunk.data();
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }
