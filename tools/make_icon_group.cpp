// Writes the icon group resource (RT_GROUP_ICON) for an icon file of one image, whose image goes
// in as icon resource number 1. Runs on the build machine: pcm-make-icon-group ICON.ico GROUP.bin
#include "vcl/IconFile.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

bool write(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = std::fopen(path, "wb");
    bool ok = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (out != nullptr && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        std::perror(path);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: pcm-make-icon-group ICON.ico GROUP.bin\n", stderr);
        return 2;
    }
    std::vector<std::uint8_t> ico;
    if (std::FILE* in = std::fopen(argv[1], "rb")) {
        for (int c; (c = std::fgetc(in)) != EOF;)
            ico.push_back(static_cast<std::uint8_t>(c));
        std::fclose(in);
    } else {
        std::perror(argv[1]);
        return 1;
    }
    std::optional<IconFile> icon = IconFile::Read(ico);
    if (!icon || icon->Count() != 1) {
        std::fprintf(stderr, "%s: not an icon file of one image\n", argv[1]);
        return 1;
    }
    return write(argv[2], icon->Group(1)) ? 0 : 1;
}
