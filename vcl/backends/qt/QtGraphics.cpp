#include "QtGraphics.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPixmap>

#include <algorithm>
#include <map>
#include <string>

namespace {

// Windows faces the descriptions name, and what stands in for them here: a face of the same
// design when it is installed, else one chosen to keep the layout (see faceFor).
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

struct Face {
    QString family;
    int stretch = 100; // QFont::setStretch: 100 is the face's own width
};

// The layout is made for half-width characters half as wide as the text is high.
constexpr int kDesignHeight = 12;
const QString kHalfWidthSample = QStringLiteral("FileName :OutFile  :0123456789.snd");

// How wide the sample is in the family at the layout's height, per character.
double halfWidthOf(const QString& family)
{
    QFont font(family);
    font.setPixelSize(kDesignHeight);
    return QFontMetricsF(font).horizontalAdvance(kHalfWidthSample) / kHalfWidthSample.size();
}

// A face for a stand-in that is missing: one with Japanese glyphs whose half-width characters
// fit the layout, of the pitch asked for if one does; else the system's face of that pitch
// when it fits; else the narrowest of those, condensed to fit. Qt draws the characters a face
// lacks from another that has them.
Face faceFor(bool fixedPitch)
{
    const double fits = kDesignHeight / 2.0 + 0.05;
    QString system = QFontDatabase::systemFont(fixedPitch ? QFontDatabase::FixedFont
                                                          : QFontDatabase::GeneralFont)
                         .family();
    QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    QStringList candidates;
    for (bool samePitch : {true, false})
        for (const QString& family : japanese)
            if ((QFontDatabase::isFixedPitch(family) == fixedPitch) == samePitch)
                candidates << family;
    candidates << system;
    Face narrowest{system, 100};
    double narrowestWidth = halfWidthOf(system);
    for (const QString& family : candidates) {
        double width = halfWidthOf(family);
        if (width > 0 && width <= fits)
            return {family, 100};
        if (width > 0 && width < narrowestWidth) {
            narrowest.family = family;
            narrowestWidth = width;
        }
    }
    if (narrowestWidth > 0)
        narrowest.stretch = static_cast<int>(100.0 * (kDesignHeight / 2.0) / narrowestWidth);
    return narrowest;
}

const Face& faceOf(const AnsiString& name)
{
    static std::map<std::string, Face> chosen;
    auto it = chosen.find(name.str());
    if (it != chosen.end())
        return it->second;
    Face face{toQString(name)};
    for (const FaceStandIn& standIn : kStandIns) {
        if (name.view() != standIn.windowsName)
            continue;
        if (QFontDatabase::families().contains(QString::fromLatin1(standIn.face)))
            face.family = QString::fromLatin1(standIn.face);
        else
            face = faceFor(standIn.fixedPitch);
        break;
    }
    return chosen.emplace(name.str(), face).first->second;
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
    const Face& face = faceOf(font.Name);
    QFont result(face.family);
    result.setPixelSize(std::max(1, font.PixelHeight()));
    if (face.stretch != 100)
        result.setStretch(face.stretch);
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
