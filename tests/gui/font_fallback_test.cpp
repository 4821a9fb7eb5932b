// The windows' texts where the faces the forms are laid out for are missing (the gui.fonts tests
// run these with fontconfig's view of the system narrowed): the fixed captions stay whole beside
// the names, and Japanese is drawn in real glyphs wherever a face on the system has them.
#include "QtAppTest.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

namespace {

// The glyphs the label's font draws the text with, across the faces Qt falls back to; 0 is the
// missing-glyph shape.
std::vector<quint32> glyphsOf(const QWidget& label, const QString& text)
{
    QTextLayout layout(text, label.font());
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<quint32> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            glyphs.push_back(glyph);
    return glyphs;
}

TEST_F(QtAppTest, TheFixedCaptionsStayWholeAndJapaneseIsDrawnWhereAFaceHasIt)
{
    for (auto [caption, name] : {std::pair{Form1->Label1, Form1->L_FileName},
                                 std::pair{Form1->Label2, Form1->L_OutFile}}) {
        SCOPED_TRACE(caption->Caption.get().str());
        EXPECT_LT(caption->Left + caption->Width, name->Left)
            << "the caption runs under the name beside it, in "
            << widget(*caption)->font().family().toStdString();
    }

    const QString japanese =
        QString::fromUtf8("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.snd"); // 日本語.snd
    Form1->L_FileName->Caption = AnsiString(japanese.toStdString());
    settle();
    std::vector<quint32> glyphs = glyphsOf(*widget(*Form1->L_FileName), japanese);
    EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(japanese.size()));
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        return; // no face has the glyphs: the shapes for missing ones are all there is
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_NE(glyphs[i], 0u) << "no glyph for character " << i;
}

} // namespace
