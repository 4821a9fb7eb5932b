// Draws the application icon for an icon theme: a PNG file per size and the scalable picture,
// all from the same shapes as the window's 32 x 32 palette icon.
//
//   pcm-make-icon-theme THEME_DIR NAME
//
// writes THEME_DIR/<n>x<n>/apps/NAME.png for each size and THEME_DIR/scalable/apps/NAME.svg.
// Up to 32 px each pixel takes what the picture has at its centre, as the palette icon's pixels
// do (at 32 px they are the same), which keeps small sizes sharp; above, a pixel is the mean of
// 8 x 8 samples, so that the larger sizes have smooth edges rather than steps.
#include "IconPicture.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
constexpr int kSamples = 8;

using Bytes = std::vector<std::uint8_t>;

// The red value at a point of the grid; the figure is black.
int redAt(double x, double y)
{
    return icon::isFigure(x, y) ? 0 : icon::redValue(icon::groundShade(x, y));
}

// size x size red values, top row first.
std::vector<std::uint8_t> render(int size)
{
    std::vector<std::uint8_t> reds;
    double scale = icon::kGrid / size;
    int samples = size <= static_cast<int>(icon::kGrid) ? 1 : kSamples;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            int sum = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx)
                    sum += redAt((x + (sx + 0.5) / samples) * scale,
                                 (y + (sy + 0.5) / samples) * scale);
            int count = samples * samples;
            reds.push_back(static_cast<std::uint8_t>((sum + count / 2) / count));
        }
    }
    return reds;
}

void put32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void chunk(Bytes& png, const char* type, const Bytes& data)
{
    put32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An 8-bit RGB PNG file of the red values.
Bytes png(int size, const std::vector<std::uint8_t>& reds)
{
    Bytes rows;
    for (int y = 0; y < size; ++y) {
        rows.push_back(0); // no filter
        for (int x = 0; x < size; ++x)
            rows.insert(rows.end(), {reds[static_cast<std::size_t>(y * size + x)], 0, 0});
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 9) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(size));
    put32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, no filter, no interlace
    chunk(file, "IHDR", header);
    chunk(file, "IDAT", packed);
    chunk(file, "IEND", {});
    return file;
}

bool writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: pcm-make-icon-theme THEME_DIR NAME\n", stderr);
        return 2;
    }
    std::filesystem::path theme = argv[1];
    std::string name = argv[2];
    for (int size : kSizes) {
        Bytes file = png(size, render(size));
        std::string folder = std::to_string(size) + "x" + std::to_string(size);
        if (file.empty() || !writeFile(theme / folder / "apps" / (name + ".png"), file))
            return 1;
    }
    std::string svg = icon::svg(256);
    return writeFile(theme / "scalable" / "apps" / (name + ".svg"), Bytes(svg.begin(), svg.end()))
               ? 0
               : 1;
}
