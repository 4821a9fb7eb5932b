// The icon-file reader: what it takes for an icon file, and the icon group resource it makes of
// one and back, as the Windows build stores MAINICON.
#include "support/Fixtures.h"

#include <vcl/IconFile.h>
#include <vcl/Resources.h>

namespace {

Bytes mainIcon()
{
    std::optional<ResourceData> icon = FindResourceData("MAINICON");
    return icon ? Bytes(icon->data, icon->data + icon->size) : Bytes{};
}

// A file of one 1-byte image at offset 22, changed at one place.
struct ReadCase {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    bool isIcon;
};

TEST(IconFile, TakesOnlyAHeaderAndADirectoryWhoseImagesLieInside)
{
    const Bytes good = {0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 22, 0, 0, 0, 7};
    const ReadCase cases[] = {
        {"AsItIs", 0, 0, true},
        {"NotAnIcon", 2, 2, false},
        {"Reserved", 0, 1, false},
        {"NoImage", 4, 0, false},
        {"TwoImagesOneEntry", 4, 2, false},
        {"EmptyImage", 14, 0, false},
        {"ImagePastTheEnd", 14, 2, false},
        {"ImageInTheDirectory", 18, 21, false},
    };
    for (const ReadCase& c : cases) {
        Bytes bytes = good;
        if (c.at != 0 || c.value != 0)
            bytes[c.at] = c.value;
        EXPECT_EQ(IsIconFile(bytes), c.isIcon) << c.name;
    }
    for (std::size_t size = 0; size < good.size(); ++size)
        EXPECT_FALSE(IsIconFile(IconBytes(good.data(), size))) << "cut to " << size;
}

TEST(IconFile, GroupOfMainIconAndTheFileAgain)
{
    Bytes icon = mainIcon();
    std::optional<IconFile> file = IconFile::Read(icon);
    ASSERT_TRUE(file.has_value());
    ASSERT_EQ(file->Count(), 1u);
    IconBytes image = file->Image(0);
    EXPECT_EQ(image.data(), icon.data() + 22);
    EXPECT_EQ(image.size(), 2216u);

    // 32 x 32, no colour count; planes and bits (0 in the file) from the bitmap header; the size
    // and icon resource 1.
    Bytes group = file->Group(1);
    EXPECT_EQ(group, (Bytes{0, 0, 1, 0, 1, 0, 32, 32, 0, 0, 1, 0, 8, 0, 0xA8, 0x08, 0, 0, 1, 0}));

    std::vector<unsigned> asked;
    auto images = [&](unsigned id) -> std::optional<IconBytes> {
        asked.push_back(id);
        return id == 1 ? std::optional<IconBytes>(image) : std::nullopt;
    };
    std::optional<Bytes> again = IconFileFromGroup(group, images);
    ASSERT_TRUE(again.has_value());
    Bytes expected = icon;
    expected[10] = 1; // the group's planes and bits stay in the directory
    expected[12] = 8;
    EXPECT_EQ(*again, expected);
    EXPECT_EQ(asked, std::vector<unsigned>{1});

    EXPECT_FALSE(IconFileFromGroup(file->Group(2), images)) << "an image that is missing";
    EXPECT_FALSE(IconFileFromGroup(IconBytes(group.data(), group.size() - 1), images))
        << "a group cut short";
}

TEST_F(AppTest, AWindowWithoutAnIconOfItsOwnShowsTheApplications)
{
    ASSERT_FALSE(Application->Icon.Empty());
    EXPECT_EQ(&Form1->WindowIcon(), &Form1->Icon);
    Form2->Icon = {};
    EXPECT_EQ(&Form2->WindowIcon(), &Application->Icon);
}

} // namespace
