// Writes the icon group resource (RT_GROUP_ICON) for an icon file of one image, whose image goes
// in as icon resource number 1. Unlike the icon file's directory, the group states the planes
// and bits per pixel; where the file leaves them 0 they come from the image's bitmap header.
// Runs on the build machine: pcm-make-icon-group ICON.ico GROUP.bin
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

unsigned u16(const std::vector<std::uint8_t>& d, std::size_t at) { return d[at] | d[at + 1] << 8; }

std::uint32_t u32(const std::vector<std::uint8_t>& d, std::size_t at)
{
    return u16(d, at) | static_cast<std::uint32_t>(u16(d, at + 2)) << 16;
}

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

bool write(const char* path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* out = std::fopen(path, "wb");
    bool ok = out != nullptr && std::fwrite(data, 1, size, out) == size;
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
    if (ico.size() < 22 || u16(ico, 0) != 0 || u16(ico, 2) != 1 || u16(ico, 4) != 1) {
        std::fprintf(stderr, "%s: not an icon file of one image\n", argv[1]);
        return 1;
    }
    std::uint32_t bytes = u32(ico, 14);
    std::uint32_t offset = u32(ico, 18);
    if (offset > ico.size() || bytes > ico.size() - offset || bytes < 40) {
        std::fprintf(stderr, "%s: the image lies outside the file\n", argv[1]);
        return 1;
    }
    const std::uint8_t* image = ico.data() + offset;
    std::vector<std::uint8_t> header(image, image + 40);

    std::vector<std::uint8_t> group;
    put16(group, 0);
    put16(group, 1);
    put16(group, 1);
    group.insert(group.end(), ico.begin() + 6, ico.begin() + 10);     // width, height, colours, 0
    put16(group, u16(ico, 10) != 0 ? u16(ico, 10) : u16(header, 12)); // planes
    put16(group, u16(ico, 12) != 0 ? u16(ico, 12) : u16(header, 14)); // bits per pixel
    put16(group, bytes & 0xFFFF);
    put16(group, bytes >> 16);
    put16(group, 1); // the image's resource number

    return write(argv[2], group.data(), group.size()) ? 0 : 1;
}
