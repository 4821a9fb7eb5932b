// The application icon: the layout of the icon file, the picture's colours, and that the
// application, the main window and the About window all show the same bytes.
#include "support/Fixtures.h"

#include <vcl/Resources.h>

#include <set>

namespace {

std::uint32_t u16(const Bytes& b, std::size_t at) { return b[at] | b[at + 1] << 8; }
std::uint32_t u32(const Bytes& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

Bytes mainIcon()
{
    std::optional<ResourceData> icon = FindResourceData("MAINICON");
    return icon ? Bytes(icon->data, icon->data + icon->size) : Bytes{};
}

constexpr std::size_t kImage = 22;
constexpr std::size_t kPalette = kImage + 40;
constexpr std::size_t kPixels = kPalette + 1024;
constexpr std::size_t kMask = kPixels + 1024;

TEST(MainIcon, FileLayout)
{
    Bytes icon = mainIcon();
    ASSERT_EQ(icon.size(), 2238u);
    // Header: reserved, an icon, one image.
    EXPECT_EQ(u16(icon, 0), 0u);
    EXPECT_EQ(u16(icon, 2), 1u);
    EXPECT_EQ(u16(icon, 4), 1u);
    // Directory entry: 32 x 32, colour count, reserved, planes and bit count 0.
    EXPECT_EQ(Bytes(icon.begin() + 6, icon.begin() + 14), (Bytes{32, 32, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u32(icon, 14), 2216u);
    EXPECT_EQ(u32(icon, 18), kImage);
    // Bitmap header: size, 32 x 64, 1 plane, 8 bits, uncompressed, image data, 256 colours.
    EXPECT_EQ(u32(icon, kImage), 40u);
    EXPECT_EQ(u32(icon, kImage + 4), 32u);
    EXPECT_EQ(u32(icon, kImage + 8), 64u);
    EXPECT_EQ(u16(icon, kImage + 12), 1u);
    EXPECT_EQ(u16(icon, kImage + 14), 8u);
    EXPECT_EQ(u32(icon, kImage + 16), 0u);
    EXPECT_EQ(u32(icon, kImage + 20), 1152u);
    EXPECT_EQ(u32(icon, kImage + 32), 256u);
    EXPECT_EQ(kMask + 128, icon.size());
    EXPECT_TRUE(std::all_of(icon.begin() + kMask, icon.end(), [](auto b) { return b == 0; }))
        << "every pixel is opaque";
}

TEST(MainIcon, BlackFiguresOnARedGroundIn17Colours)
{
    Bytes icon = mainIcon();
    ASSERT_EQ(icon.size(), 2238u);
    auto colour = [&](std::uint8_t index) { return u32(icon, kPalette + 4u * index); };
    std::set<std::uint8_t> used(icon.begin() + kPixels, icon.begin() + kMask);
    std::set<std::uint32_t> reds;
    std::size_t black = 0;
    for (std::size_t i = kPixels; i < kMask; ++i) {
        std::uint32_t c = colour(icon[i]); // 0x00RRGGBB
        if (c == 0)
            ++black;
        else
            EXPECT_EQ(c & 0xFF00FFFFu, 0u) << "not a pure red: " << std::hex << c;
        if (c != 0)
            reds.insert(c);
    }
    EXPECT_EQ(used.size(), 17u);
    EXPECT_EQ(reds.size(), 16u);
    EXPECT_GT(black, 100u);
    EXPECT_LT(black, 1024u / 2) << "the ground is red";
    // The corners are ground.
    for (std::size_t corner : {kPixels, kPixels + 31, kMask - 32, kMask - 1})
        EXPECT_NE(colour(icon[corner]), 0u);
}

TEST_F(AppTest, OneIconForTheApplicationAndBothWindows)
{
    Bytes icon = mainIcon();
    EXPECT_EQ(Application->Icon.Data, icon);
    EXPECT_EQ(Form1->Icon.Data, icon);
    EXPECT_EQ(Form2->Image1->Picture().Data, icon);
    EXPECT_EQ(Form1->Icon.Width(), 32);
    EXPECT_EQ(Form1->Icon.Height(), 32);
    std::span<const std::uint8_t> image = Form1->Icon.FirstImage();
    EXPECT_EQ(Bytes(image.begin(), image.end()), Bytes(icon.begin() + kImage, icon.end()));
}

} // namespace
