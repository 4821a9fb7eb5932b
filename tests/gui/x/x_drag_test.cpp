// Files dragged onto the main window by another program through the X server, as a user drags
// them from a file manager: the names' bytes arrive whole, however they are encoded.
#include "XSession.h"
#include "batch/Messages.h"
#include "gui/QtAppTest.h"

#include <vcl/QtBackend.h>

#include <QPoint>
#include <QProcess>
#include <QRegularExpression>

#include <optional>
#include <string>
#include <vector>

namespace {

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

// Where the window of that title is on the screen, once it is there.
std::optional<QPoint> windowNamed(const QString& title)
{
    std::optional<QString> id = runBeside("xdotool", {"search", "--sync", "--name", title});
    if (!id)
        return std::nullopt;
    std::optional<QString> shell =
        runBeside("xdotool", {"getwindowgeometry", "--shell", id->split('\n').first()});
    if (!shell)
        return std::nullopt;
    auto value = [&](const char* name) {
        return QRegularExpression(QString("^%1=(\\d+)$").arg(name),
                                  QRegularExpression::MultilineOption)
            .match(*shell)
            .captured(1)
            .toInt();
    };
    return QPoint(value("X"), value("Y"));
}

TEST_F(QtAppTest, FilesDraggedFromAnotherProgramAreConvertedUnderTheirOwnNames)
{
    std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.snd"; // 日本語.snd
    std::string latin1 = "\xE9t\xE9.snd";                              // not UTF-8
    Bytes longRaw;
    for (int i = 0; i < 3000; ++i)
        longRaw.push_back(static_cast<std::uint8_t>(i * 7));
    writeFile(dir / japanese, literalStream(longRaw));
    writeFile(dir / latin1, literalStream(kRaw));

    // The drag source writes the list as a file manager does: each name's bytes escaped.
    QStringList uris;
    for (const QByteArray& line : uriListOf({dir / japanese, dir / latin1}).split('\n'))
        if (!line.trimmed().isEmpty())
            uris << QString::fromLatin1(line.trimmed());
    std::vector<std::string> shownNames;
    QtBackend::Current()->TextShown = [&](const TControl& label) {
        if (&label == Form1->L_FileName)
            shownNames.push_back(widget(label)->accessibleName().toStdString());
    };
    QProcess source;
    source.start(PCM_DRAG_SOURCE_PATH, QStringList{"--uris"} + uris);
    std::optional<QPoint> sourceAt = windowNamed("pcm-drag-source");
    ASSERT_TRUE(sourceAt.has_value());
    QPoint target = widget(*Form1)->mapToGlobal(QPoint(200, 40));
    ASSERT_TRUE(dragWithMouse(*sourceAt + QPoint(60, 30), target));
    ASSERT_TRUE(pumpUntil([&] { return source.state() == QProcess::NotRunning; }));
    EXPECT_EQ(source.readAllStandardOutput().trimmed(), "copy");
    ASSERT_TRUE(pumpUntil([] {
        return caption(*Form1->L_Status) == batch::kDoneText &&
               caption(*Form1->L_FileName) != "none.";
    }));

    QtBackend::Current()->TextShown = nullptr;

    EXPECT_EQ(readFile(dir / "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.WAV"),
              waveFile(unsignedSamples(longRaw)));
    EXPECT_EQ(readFile(dir / "\xE9t\xE9.WAV"), waveFile(unsignedSamples(kRaw)));
    // The last file's names, as the label widgets show them: the bytes that are no UTF-8
    // escaped, as every shown text is.
    const std::string shown = "\\xE9t\\xE9.snd";
    EXPECT_EQ(caption(*Form1->L_FileName), shown);
    EXPECT_EQ(caption(*Form1->L_OutFile), "\\xE9t\\xE9.WAV");
    EXPECT_EQ(widget(*Form1->L_FileName)->accessibleName(), QString::fromStdString(shown));
    EXPECT_EQ(widget(*Form1->L_Status)->accessibleName(), batch::kDoneText);
    EXPECT_EQ(shownNames, (std::vector<std::string>{japanese, shown}));
    EXPECT_EQ(Form1->LastDrop.Failed(), 0u);
}

} // namespace
