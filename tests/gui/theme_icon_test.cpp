// The desktop's icon: the theme's bitmaps at every size show the picture of the program's own
// 32 x 32 icon, and at 32 px are that icon pixel for pixel.
#include "QtAppTest.h"

#include <vcl/Resources.h>

#include <QImage>

#include <algorithm>
#include <string>

namespace {

QImage programIcon()
{
    std::optional<ResourceData> icon = FindResourceData("MAINICON");
    if (!icon)
        return {};
    QByteArray bytes(reinterpret_cast<const char*>(icon->data), static_cast<qsizetype>(icon->size));
    return QImage::fromData(bytes, "ICO").convertToFormat(QImage::Format_RGB32);
}

QImage themeIcon(int size)
{
    std::string path = std::string(PCM_ICON_THEME_DIR) + "/" + std::to_string(size) + "x" +
                       std::to_string(size) + "/apps/org.example.PcmExtractor.png";
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
}

bool dark(QRgb colour) { return qRed(colour) < 0x80; }

TEST(ThemeIcon, EverySizeIsTheProgramsPictureInPureReds)
{
    QImage reference = programIcon();
    ASSERT_EQ(reference.size(), QSize(32, 32));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImage image = themeIcon(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        int impure = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                impure += qGreen(image.pixel(x, y)) != 0 || qBlue(image.pixel(x, y)) != 0;
        EXPECT_EQ(impure, 0) << "black and shades of red only";

        // At the smaller of the two sizes, figure and ground fall where the program's icon
        // has them, but for pixels on the figure's edge.
        int common = std::min(size, 32);
        QImage mine = image.scaled(common, common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QImage theirs =
            reference.scaled(common, common, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        int differing = 0;
        for (int y = 0; y < common; ++y)
            for (int x = 0; x < common; ++x)
                differing += dark(mine.pixel(x, y)) != dark(theirs.pixel(x, y));
        // (the same picture differs in at most 9 % of them, one mirrored in over 25 %)
        EXPECT_LT(differing, common * common / 8);
    }
    EXPECT_EQ(themeIcon(32), reference) << "at 32 px the same pixels as the program's icon";
}

} // namespace
