// Files dragged onto the main window from a file manager: what is accepted, the WAV files
// written, the labels shown, and a second drop in the middle of a conversion.
#include "QtAppTest.h"

#include <winapi/drop_table.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};
const Bytes kShortStream = {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80};

TEST_F(QtAppTest, DroppedFilesBecomeWavFilesAndTheLabelsShowTheLastOne)
{
    // Long enough to pass the window's right edge.
    std::string longName = "a file name that is far too long to fit the window beside it " +
                           std::string(20, 'x') + ".dat";
    fs::create_directory(dir / "a b");
    writeFile(dir / "a b/one.snd", literalStream(kRaw));
    writeFile(dir / longName, kShortStream);

    QWidget* window = widget(*Form1);
    ASSERT_TRUE(dragAndDrop(window, {dir / "a b/one.snd", dir / longName}));
    settle(); // the drop arrives as a posted message, as from the shell

    EXPECT_EQ(readFile(dir / "a b/one.WAV"), waveFile(unsignedSamples(kRaw)));
    std::string longOut = longName.substr(0, longName.size() - 4) + ".WAV";
    EXPECT_EQ(readFile(dir / longOut), waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
    EXPECT_EQ(winapi::liveDropCount(), 0u);

    EXPECT_EQ(caption(*Form1->L_FileName), longName);
    EXPECT_EQ(caption(*Form1->L_OutFile), longOut);
    EXPECT_EQ(caption(*Form1->L_Status), "Done.");
    QWidget* fileName = widget(*Form1->L_FileName);
    EXPECT_EQ(fileName->accessibleName().toStdString(), longName);
    EXPECT_EQ(widget(*Form1->L_Status)->accessibleName(), "Done.");
    // One line as wide as the text, cut off by the window, which keeps its size.
    QFontMetrics metrics(fileName->font());
    EXPECT_EQ(fileName->width(), metrics.horizontalAdvance(QString::fromStdString(longName)));
    EXPECT_EQ(fileName->height(), metrics.height());
    EXPECT_GT(fileName->geometry().right(), window->width());
    EXPECT_EQ(window->size(), QSize(444, 65));
}

TEST_F(QtAppTest, OnlyLocalFilesOnAWindowThatTakesDropsAreAccepted)
{
    writeFile(dir / "one.snd", literalStream(kRaw));
    QWidget* main = widget(*Form1);

    QMimeData text;
    text.setText(QString::fromStdString(dir / "one.snd"));
    QDragEnterEvent plainText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
    QCoreApplication::sendEvent(main, &plainText);
    EXPECT_FALSE(plainText.isAccepted());

    QMimeData remote;
    remote.setUrls({QUrl("https://example.org/one.snd")});
    QDragEnterEvent web(QPoint(10, 10), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main, &web);
    EXPECT_FALSE(web.isAccepted());

    // The About window never registered for drops.
    Form2->Show();
    settle();
    EXPECT_FALSE(widget(*Form2)->acceptDrops());
    EXPECT_FALSE(dragAndDrop(widget(*Form2), {dir / "one.snd"}));
    settle();
    EXPECT_FALSE(exists(dir / "one.WAV"));
    EXPECT_EQ(caption(*Form1->L_FileName), "none.");
}

// Paints of the main window asked for one after another while the big file is being
// converted, and done before the batch moves on to its second file.
class PaintWatch : public QObject {
public:
    static constexpr int kWanted = 3;
    int painted = 0;
    bool waiting = false;

    void ask(QWidget* window)
    {
        if (waiting || painted == kWanted)
            return;
        waiting = true;
        window->update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && waiting &&
            caption(*Form1->L_FileName) != "after.snd") {
            waiting = false;
            ++painted;
        }
        return false;
    }
};

// The conversion lets the queue through: repaints asked for while the first of two files is
// being decoded are done then, and a drop made then is converted completely before the batch
// goes on to its second file. Twice, since Qt's loop is entered differently from one drop to
// the next.
TEST_F(QtAppTest, WhileAFileIsConvertedTheWindowRepaintsAndTakesDrops)
{
    Bytes bigRaw(1 << 21);
    for (std::size_t i = 0; i < bigRaw.size(); ++i)
        bigRaw[i] = static_cast<std::uint8_t>(i * 7);
    writeFile(dir / "big.snd", literalStream(bigRaw));
    writeFile(dir / "after.snd", kShortStream);
    writeFile(dir / "nested.snd", literalStream(kRaw));
    QWidget* window = widget(*Form1);

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        PaintWatch watch;
        window->installEventFilter(&watch);
        bool dropped = false;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // From the moment the big file is a tenth done on.
            std::string status = caption(*Form1->L_Status);
            if (!dropped &&
                (caption(*Form1->L_FileName) != "big.snd" ||
                 status.rfind("Extracting... ", 0) != 0 || status == "Extracting... 00%"))
                return;
            if (!dropped) {
                dropped = true;
                EXPECT_TRUE(dragAndDrop(window, {dir / "nested.snd"}));
            }
            watch.ask(window);
        });
        poll.start();
        ASSERT_TRUE(dragAndDrop(window, {dir / "big.snd", dir / "after.snd"}));
        settle();
        poll.stop();
        window->removeEventFilter(&watch);

        EXPECT_TRUE(dropped);
        EXPECT_EQ(watch.painted, PaintWatch::kWanted);
        EXPECT_EQ(readFile(dir / "big.WAV"), waveFile(unsignedSamples(bigRaw)));
        EXPECT_EQ(readFile(dir / "nested.WAV"), waveFile(unsignedSamples(kRaw)));
        EXPECT_EQ(readFile(dir / "after.WAV"),
                  waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00}));
        EXPECT_EQ(caption(*Form1->L_FileName), "after.snd");
        EXPECT_EQ(caption(*Form1->L_Status), "Done.");
    }
}

// The About button works during a conversion: the modal window runs inside the conversion's
// message processing, and the conversion goes on once it is closed.
TEST_F(QtAppTest, TheAboutWindowOpensDuringAConversionAndTheConversionGoesOnAfter)
{
    Bytes bigRaw(1 << 20);
    for (std::size_t i = 0; i < bigRaw.size(); ++i)
        bigRaw[i] = static_cast<std::uint8_t>(i * 3);
    writeFile(dir / "big.snd", literalStream(bigRaw));

    std::string statusWhileOpen;
    bool clicked = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (clicked || caption(*Form1->L_Status).rfind("Extracting... ", 0) != 0)
            return;
        clicked = true;
        QTimer::singleShot(0, [&] {
            QWidget* about = widget(*Form2);
            if (about == nullptr)
                return;
            if (about->isVisible() && QApplication::activeModalWidget() == about)
                statusWhileOpen = caption(*Form1->L_Status);
            about->close();
        });
        QTest::mouseClick(widget(*Form1->B_About), Qt::LeftButton);
    });
    poll.start();
    ASSERT_TRUE(dragAndDrop(widget(*Form1), {dir / "big.snd"}));
    settle();
    poll.stop();

    EXPECT_EQ(statusWhileOpen.rfind("Extracting... ", 0), 0u) << statusWhileOpen;
    EXPECT_FALSE(widget(*Form2)->isVisible());
    EXPECT_EQ(readFile(dir / "big.WAV"), waveFile(unsignedSamples(bigRaw)));
    EXPECT_EQ(caption(*Form1->L_Status), "Done.");
}

} // namespace
