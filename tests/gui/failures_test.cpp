// The files of a drop that failed, as the Qt window lets its user find them: the status line's
// tooltip, and the list a click on it opens, whose text can be selected and copied.
#include "QtAppTest.h"

#include "forms/Failures.h"
#include "forms/WindowTexts.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

struct ListSeen {
    bool modal = false;
    bool mainEnabled = true;
    QString title;
    QString text;
    bool readOnly = false;
    Qt::TextInteractionFlags interaction;
    QString copied;
};

TEST_F(QtAppTest, AClickOnAStatusLineThatTellsOfFailuresListsThemToSelectAndCopy)
{
    writeFile(dir / "fine.snd", literalStream(kRaw));
    fs::create_directory(dir / "dirA");
    writeFile(dir / "empty.snd", {});
    ASSERT_TRUE(dragAndDropUris(widget(*Form1),
                                uriListOf({dir / "fine.snd", dir / "dirA/", dir / "empty.snd"}) +
                                    "https://example.org/one.snd\r\n"));
    settle();
    const std::string summary = "Done. 3 of 4 files failed.";
    QWidget* status = widget(*Form1->L_Status);
    EXPECT_EQ(caption(*Form1->L_Status), summary);
    EXPECT_EQ(status->toolTip().toStdString(), summary + "\n" + texts::kClickForFailedFiles);
    EXPECT_EQ(status->cursor().shape(), Qt::PointingHandCursor);

    ListSeen seen;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<TFailuresForm*>(Form1->FindComponent("FailuresForm"));
        if (form == nullptr)
            return;
        QWidget* window = widget(*form);
        auto* edit = qobject_cast<QPlainTextEdit*>(widget(*form->M_Files));
        seen.modal = QApplication::activeModalWidget() == window;
        seen.mainEnabled = widget(*Form1)->isEnabled();
        seen.title = window->windowTitle();
        if (edit != nullptr) {
            seen.text = edit->toPlainText();
            seen.readOnly = edit->isReadOnly();
            seen.interaction = edit->textInteractionFlags();
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
            seen.copied = QGuiApplication::clipboard()->text();
        }
        window->close();
    });
    QTest::mouseClick(status, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

    const std::string list =
        "https://example.org/one.snd\n"
        "    Cannot open https://example.org/one.snd: not a file on this computer\n" +
        dir / "dirA/" + "\n    Cannot open dirA/: Is a directory\n" + dir / "empty.snd" +
        "\n    Cannot convert empty.snd: the file is empty";
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.mainEnabled);
    EXPECT_EQ(seen.title.toStdString(), texts::kFailedFiles);
    EXPECT_EQ(seen.text.toStdString(), list);
    EXPECT_TRUE(seen.readOnly);
    EXPECT_TRUE(seen.interaction & Qt::TextSelectableByMouse);
    EXPECT_TRUE(seen.interaction & Qt::TextSelectableByKeyboard);
    EXPECT_EQ(seen.copied.toStdString(), list);
    EXPECT_TRUE(widget(*Form1)->isEnabled());
}

} // namespace
