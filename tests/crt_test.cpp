// What our streams open for reading: regular files only, without waiting on a pipe.
#include "support/TempDir.h"

#include <crt/stream.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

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

} // namespace
