// Icons as the form descriptions hold them, .ico files: the About window's image and the
// window icon.
#include "QtAppTest.h"

#include <vcl/Resources.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>

namespace {

void put16(Bytes& out, unsigned v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A 32 x 32 icon file with 8 bits per pixel and an all-zero mask, as the program's own: the
// top-left quarter red, the rest black.
Bytes redCornerIcon()
{
    Bytes image;
    put32(image, 40);
    put32(image, 32);
    put32(image, 64); // colour and mask, one above the other
    put16(image, 1);
    put16(image, 8);
    put32(image, 0);
    put32(image, 32 * 32 + 32 * 4);
    for (int i = 0; i < 4; ++i)
        put32(image, 0);
    for (int i = 0; i < 256; ++i)
        put32(image, i == 1 ? 0x00FF0000 : 0); // blue, green, red, 0: index 1 is red
    for (int row = 31; row >= 0; --row)        // bottom row first
        for (int x = 0; x < 32; ++x)
            image.push_back(row < 16 && x < 16 ? 1 : 0);
    image.insert(image.end(), 32 * 4, 0);

    Bytes file;
    put16(file, 0);
    put16(file, 1); // an icon
    put16(file, 1); // one image
    file.insert(file.end(), {32, 32, 0, 0});
    put16(file, 0);
    put16(file, 0);
    put32(file, static_cast<std::uint32_t>(image.size()));
    put32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

TEST_F(QtAppTest, TheImageShowsItsIconUnscaledAndTheFormsIconIsTheWindowIcon)
{
    Bytes icon = redCornerIcon();
    Form2->Image1->SetPicture(TIcon{icon});
    Form2->Icon.Data = icon; // read when the window is made
    Form2->Show();
    settle();

    QImage shown = widget(*Form2->Image1)->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(16, 15), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(15, 16), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(31, 31), QColor(Qt::black));

    QImage windowIcon = widget(*Form2)->windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(windowIcon.isNull());
    EXPECT_EQ(windowIcon.pixelColor(4, 4), QColor(Qt::red));

    // No picture: nothing drawn, nothing failing.
    Form2->Image1->SetPicture(TIcon{});
    settle();
    EXPECT_EQ(widget(*Form2->Image1)->size(), QSize(32, 32));
}

TEST_F(QtAppTest, WindowsWithoutAnIconOfTheirOwnShowTheApplicationsIcon)
{
    std::optional<ResourceData> mainIcon = FindResourceData("MAINICON");
    ASSERT_TRUE(mainIcon.has_value());
    Form2->Icon.Data.clear();
    Form2->Show();
    settle();
    QImage expected = QApplication::windowIcon().pixmap(32, 32).toImage();
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(widget(*Form2)->windowIcon().pixmap(32, 32).toImage(), expected);
}

} // namespace
