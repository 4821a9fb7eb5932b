// Files dragged onto the main window from a file manager: what is accepted, the WAV files
// written, the labels shown, and a second drop in the middle of a conversion.
#include "QtAppTest.h"
#include "batch/Messages.h"

#include <vcl/QtBackend.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <iterator>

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

    EXPECT_EQ(caption(*Form1->L_FileName), longName);
    EXPECT_EQ(caption(*Form1->L_OutFile), longOut);
    EXPECT_EQ(caption(*Form1->L_Status), batch::kDoneText);
    QWidget* fileName = widget(*Form1->L_FileName);
    EXPECT_EQ(fileName->accessibleName().toStdString(), longName);
    EXPECT_EQ(widget(*Form1->L_Status)->accessibleName(), batch::kDoneText);
    // One line as wide as the text, cut off by the window, which keeps its size.
    QFontMetrics metrics(fileName->font());
    EXPECT_EQ(fileName->width(), metrics.horizontalAdvance(QString::fromStdString(longName)));
    EXPECT_EQ(fileName->height(), metrics.height());
    EXPECT_GT(fileName->geometry().right(), window->width());
    EXPECT_EQ(window->size(), QSize(444, 65));
}

// A drag is taken when it brings a URI list: its files are converted, found by the bytes of their
// names, and what is no file of this computer is told. Plain text is not taken, and the About
// window takes nothing.
TEST_F(QtAppTest, AUriListIsTakenItsFilesByTheirBytesAndTheRestIsTold)
{
    std::string latin1 = "\xE9t\xE9.snd";
    writeFile(dir / latin1, literalStream(kRaw));
    QWidget* main = widget(*Form1);

    QMimeData text;
    text.setText(QString::fromStdString(dir / latin1));
    QDragEnterEvent plainText(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton,
                              Qt::NoModifier);
    QCoreApplication::sendEvent(main, &plainText);
    EXPECT_FALSE(plainText.isAccepted());

    ASSERT_TRUE(
        dragAndDropUris(main, uriListOf({dir / latin1}) + "https://example.org/one.snd\r\n"));
    settle();
    EXPECT_EQ(readFile(dir / "\xE9t\xE9.WAV"), waveFile(unsignedSamples(kRaw)));
    // The bytes that are no UTF-8 are shown escaped, as every shown text is.
    EXPECT_EQ(caption(*Form1->L_FileName), "\\xE9t\\xE9.snd");
    EXPECT_EQ(
        caption(*Form1->L_Status),
        "Done. 1 of 2 files failed: Cannot open https://example.org/one.snd: not a file on this "
        "computer");

    // A folder dragged with its trailing slash is named in every message all the same.
    fs::create_directory(dir / "sub");
    ASSERT_TRUE(dragAndDropUris(main, uriListOf({dir / "sub/"})));
    settle();
    EXPECT_EQ(caption(*Form1->L_FileName), "sub/");
    EXPECT_EQ(caption(*Form1->L_Status), "Cannot open sub/: Is a directory");

    Form2->Show();
    settle();
    EXPECT_FALSE(widget(*Form2)->acceptDrops());
    fs::remove(dir / "\xE9t\xE9.WAV");
    EXPECT_FALSE(dragAndDrop(widget(*Form2), {dir / latin1}));
    settle();
    EXPECT_FALSE(exists(dir / "\xE9t\xE9.WAV"));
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
    Bytes bigRaw(1 << 23); // long enough for a few paints however fast the decoder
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
                 !status.starts_with(batch::kProgressPrefix) || status == batch::ProgressText(0)))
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
        EXPECT_EQ(caption(*Form1->L_Status), batch::kDoneText);
    }
}

// A drop made in the middle of a conversion, of one file it converts and one the interrupted
// conversion is writing: the labels show the nested drop's files, then the interrupted file's
// names and progress again, and its drop's closing line tells the refusal. Read as the label
// widgets show it.
TEST_F(QtAppTest, NestedDropShowsItsFilesThenTheInterruptedOneAgain)
{
    Bytes bigRaw(1 << 21, 0x22);
    writeFile(dir / "busy.snd", literalStream(bigRaw));
    writeFile(dir / "inner.snd", literalStream(kRaw));
    writeFile(dir / "busy.dat", literalStream(kRaw)); // would write busy.WAV too
    std::vector<std::string> shown;
    QtBackend::Current()->TextShown = [&](const TControl& label) {
        shown.push_back(label.Name.str() + ": " + widget(label)->accessibleName().toStdString());
    };
    bool dropped = false;
    std::size_t before = 0;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        std::string status = caption(*Form1->L_Status);
        if (dropped || status.rfind("Extracting... ", 0) != 0 || status == "Extracting... 00%")
            return;
        dropped = true;
        before = shown.size();
        EXPECT_TRUE(dragAndDrop(widget(*Form1), {dir / "inner.snd", dir / "busy.dat"}));
    });
    poll.start();
    ASSERT_TRUE(dragAndDrop(widget(*Form1), {dir / "busy.snd"}));
    settle();
    poll.stop();
    QtBackend::Current()->TextShown = nullptr;

    ASSERT_TRUE(dropped);
    EXPECT_EQ(readFile(dir / "inner.WAV"), waveFile(unsignedSamples(kRaw)));
    EXPECT_EQ(readFile(dir / "busy.WAV"), waveFile(unsignedSamples(bigRaw)));
    // What the interrupted file showed last before the nested drop's first file.
    auto nested = std::find(shown.begin() + static_cast<std::ptrdiff_t>(before), shown.end(),
                            "L_FileName: inner.snd");
    ASSERT_NE(nested, shown.end());
    auto interrupted = std::find_if(std::make_reverse_iterator(nested), shown.rend(),
                                    [](const std::string& s) { return s.starts_with("L_Status"); });
    ASSERT_NE(interrupted, shown.rend());
    const std::string refusal = "Cannot convert busy.dat: the conversion in progress is using it";
    std::vector<std::string> expected = {
        "L_FileName: inner.snd",
        "L_OutFile: inner.WAV",
        "L_Status: Extracting... 00%",
        "L_Status: Extracting... 60%",
        "L_Status: Done.",
        "L_FileName: busy.dat",
        "L_OutFile: busy.WAV",
        "L_Status: " + refusal,
        "L_FileName: busy.snd", // busy.WAV is shown already
        *interrupted,
    };
    ASSERT_GE(shown.end() - nested, static_cast<std::ptrdiff_t>(expected.size()) + 2);
    EXPECT_EQ(
        std::vector<std::string>(nested, nested + static_cast<std::ptrdiff_t>(expected.size())),
        expected);
    EXPECT_EQ(shown[shown.size() - 2], "L_Status: Done.");
    EXPECT_EQ(shown.back(), "L_Status: Done. 1 of 3 files failed: " + refusal);
    EXPECT_EQ(Form1->LastDrop.Failed(), 1u);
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
        if (clicked || !caption(*Form1->L_Status).starts_with(batch::kProgressPrefix))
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

    EXPECT_TRUE(statusWhileOpen.starts_with(batch::kProgressPrefix)) << statusWhileOpen;
    EXPECT_FALSE(widget(*Form2)->isVisible());
    EXPECT_EQ(readFile(dir / "big.WAV"), waveFile(unsignedSamples(bigRaw)));
    EXPECT_EQ(caption(*Form1->L_Status), batch::kDoneText);
}

} // namespace
