// Draws the application icon and writes it as an icon file: one 32 x 32 image with 8 bits per
// pixel, a 256-entry palette (black and 16 shades of red in use) and an all-zero mask.
//
//   pcm-make-icon ICON_FILE [IMAGE_FILE]
//
// IMAGE_FILE, when given, receives the image alone (what follows the icon file's directory),
// as a resource compiler's icon entry holds it.
#include "IconPicture.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kShades = icon::kShades;
constexpr std::uint8_t kBlack = 0;

using Pixels = std::array<std::array<std::uint8_t, kSize>, kSize>; // [y][x], top row first

// Palette index 1 is the brightest red, kShades the darkest.
std::uint8_t redShade(int shade) { return static_cast<std::uint8_t>(1 + shade); }

// Each pixel takes what the picture has at its centre.
Pixels draw()
{
    Pixels pixels{};
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[y][x] = icon::isFigure(x + 0.5, y + 0.5)
                               ? kBlack
                               : redShade(icon::groundShade(x + 0.5, y + 0.5));
    return pixels;
}

void put16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Bitmap header, palette, pixel indices (bottom row first) and the AND mask.
std::vector<std::uint8_t> iconImage(const Pixels& pixels)
{
    constexpr std::uint32_t kColorBytes = kSize * kSize;
    constexpr std::uint32_t kMaskBytes = kSize * kSize / 8; // rows of 4 bytes need no padding
    std::vector<std::uint8_t> image;
    put32(image, 40);        // header size
    put32(image, kSize);     // width
    put32(image, 2 * kSize); // height of colour and mask together
    put16(image, 1);         // planes
    put16(image, 8);         // bits per pixel
    put32(image, 0);         // uncompressed
    put32(image, kColorBytes + kMaskBytes);
    put32(image, 0);   // horizontal resolution
    put32(image, 0);   // vertical resolution
    put32(image, 256); // colours in the palette
    put32(image, 0);   // all of them important
    for (int index = 0; index < 256; ++index) {
        bool red = index >= 1 && index <= kShades;
        image.insert(image.end(), {0, 0, red ? icon::redValue(index - 1) : std::uint8_t{0}, 0});
    }
    for (int y = kSize - 1; y >= 0; --y)
        image.insert(image.end(), pixels[y].begin(), pixels[y].end());
    image.insert(image.end(), kMaskBytes, 0); // every pixel opaque
    return image;
}

std::vector<std::uint8_t> iconFile(const std::vector<std::uint8_t>& image)
{
    constexpr std::uint32_t kImageOffset = 6 + 16;
    std::vector<std::uint8_t> file;
    put16(file, 0);                                // reserved
    put16(file, 1);                                // an icon
    put16(file, 1);                                // one image
    file.insert(file.end(), {kSize, kSize, 0, 0}); // width, height, colour count, reserved
    put16(file, 0);                                // planes
    put16(file, 0);                                // bit count
    put32(file, static_cast<std::uint32_t>(image.size()));
    put32(file, kImageOffset);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

bool writeFile(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        std::perror(path);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs("usage: pcm-make-icon ICON_FILE [IMAGE_FILE]\n", stderr);
        return 2;
    }
    std::vector<std::uint8_t> image = iconImage(draw());
    if (!writeFile(argv[1], iconFile(image)))
        return 1;
    if (argc == 3 && !writeFile(argv[2], image))
        return 1;
    return 0;
}
