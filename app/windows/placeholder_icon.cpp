// Writes a stand-in application icon: an icon file of 2238 bytes with one 32 x 32 image of
// 8 bits per pixel, a red ground in 16 shades and a black wave, all pixels opaque.
// Runs on the build host: placeholder_icon OUTPUT.ico
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: placeholder_icon OUTPUT.ico\n", stderr);
        return 2;
    }
    constexpr int kSide = 32;
    constexpr std::uint32_t kImageBytes = 40 + 256 * 4 + kSide * kSide + kSide * 4;

    std::vector<std::uint8_t> ico;
    put16(ico, 0); // reserved
    put16(ico, 1); // icon
    put16(ico, 1); // one image
    ico.insert(ico.end(), {kSide, kSide, 0, 0});
    put16(ico, 0);
    put16(ico, 0);
    put32(ico, kImageBytes);
    put32(ico, 22);

    put32(ico, 40);
    put32(ico, kSide);
    put32(ico, kSide * 2); // the colour image and the mask
    put16(ico, 1);
    put16(ico, 8);
    put32(ico, 0);
    put32(ico, kSide * kSide + kSide * 4);
    put32(ico, 0);
    put32(ico, 0);
    put32(ico, 256);
    put32(ico, 0);

    // Palette: 0 black, 1..16 shades of pure red, the rest unused black.
    for (int i = 0; i < 256; ++i) {
        int red = i >= 1 && i <= 16 ? 255 - (i - 1) * 10 : 0;
        ico.insert(ico.end(), {0, 0, static_cast<std::uint8_t>(red), 0});
    }
    // Rows bottom-up; y counts from the top.
    for (int row = kSide - 1; row >= 0; --row) {
        int y = row;
        for (int x = 0; x < kSide; ++x) {
            double wave = 15.5 + 9.0 * std::sin((x - 1) * 3.14159265 / 7.5);
            bool black =
                std::fabs(y - wave) < 1.6 || x == 0 || y == 0 || x == kSide - 1 || y == kSide - 1;
            ico.push_back(black ? 0 : static_cast<std::uint8_t>(1 + y / 2));
        }
    }
    ico.insert(ico.end(), kSide * 4, 0); // mask: every pixel opaque

    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr || std::fwrite(ico.data(), 1, ico.size(), out) != ico.size() ||
        std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
