#include "QtGraphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <string>

namespace {

// Windows faces the descriptions name, and what stands in for them here: a face of the same
// design when it is installed, else a generic one of the same pitch.
struct FaceStandIn {
    const char* windowsName; // UTF-8
    const char* face;
    bool fixedPitch;
};

constexpr FaceStandIn kStandIns[] = {
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic",
     true},
    {"\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF",
     "IPAPGothic", false},
    {"MS Gothic", "IPAGothic", true},
    {"MS PGothic", "IPAPGothic", false},
};

QString familyFor(const AnsiString& name)
{
    static std::map<std::string, QString> chosen;
    auto it = chosen.find(name.str());
    if (it != chosen.end())
        return it->second;
    QString family = toQString(name);
    for (const FaceStandIn& standIn : kStandIns) {
        if (name.view() != standIn.windowsName)
            continue;
        if (QFontDatabase::families().contains(QString::fromLatin1(standIn.face)))
            family = QString::fromLatin1(standIn.face);
        else
            family = QFontDatabase::systemFont(standIn.fixedPitch ? QFontDatabase::FixedFont
                                                                  : QFontDatabase::GeneralFont)
                         .family();
        break;
    }
    chosen.emplace(name.str(), family);
    return family;
}

} // namespace

QString toQString(const AnsiString& text)
{
    return QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.size()));
}

QColor toQColor(TColor color)
{
    TColor rgb = ColorToRGB(color);
    return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                  static_cast<int>(rgb >> 16 & 0xFF));
}

QFont toQFont(const TFont& font)
{
    QFont result(familyFor(font.Name));
    result.setPixelSize(std::max(1, font.PixelHeight()));
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    result.setUnderline((font.Style & fsUnderline) != 0);
    result.setStrikeOut((font.Style & fsStrikeOut) != 0);
    return result;
}

std::vector<QImage> iconImages(const std::vector<std::uint8_t>& bytes)
{
    std::vector<QImage> images;
    if (bytes.empty())
        return images;
    QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    do {
        QImage image = reader.read();
        if (image.isNull())
            break;
        images.push_back(std::move(image));
    } while (reader.jumpToNextImage());
    return images;
}

QIcon toQIcon(const std::vector<std::uint8_t>& bytes)
{
    QIcon icon;
    for (const QImage& image : iconImages(bytes))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
