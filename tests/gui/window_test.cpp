// The two windows as the desktop sees them: sizes, frames, fonts, and the close box.
#include "QtAppTest.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

namespace {

TEST_F(QtAppTest, WindowsHaveTheirFixedSizesAndFrames)
{
    Form2->Show();
    settle();
    struct Case {
        TCustomForm* form;
        QSize client;
        Qt::WindowType type;
        bool minimise;
        std::string title;
    };
    for (const Case& c : {
             Case{Form1, {444, 65}, Qt::Window, true, kTitle},
             Case{Form2,
                  {242, 90},
                  Qt::Dialog,
                  false,
                  "Velmora Tesk PCM Extractor\xE3\x81\xAB\xE3\x81\xA4\xE3\x81\x84\xE3\x81\xA6"},
         }) {
        SCOPED_TRACE(c.title);
        QWidget* window = widget(*c.form);
        EXPECT_EQ(window->size(), c.client);
        EXPECT_EQ(window->minimumSize(), c.client);
        EXPECT_EQ(window->maximumSize(), c.client);
        Qt::WindowFlags flags = window->windowFlags();
        EXPECT_EQ(window->windowType(), c.type);
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_EQ(bool(flags & Qt::WindowMinimizeButtonHint), c.minimise);
        EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(window->windowTitle().toStdString(), c.title);
    }
}

TEST_F(QtAppTest, LabelsDrawInTheFacesStandingInForTheWindowsOnes)
{
    Form2->Show();
    settle();
    struct Case {
        TLabel* label;
        const char* family;
        bool underline;
        QColor color;
    };
    for (const Case& c : {Case{Form1->Label2, "IPAGothic", false, Qt::black},
                          Case{Form1->L_Status, "IPAGothic", false, Qt::black},
                          Case{Form2->Label1, "IPAPGothic", false, Qt::black},
                          Case{Form2->Label3, "IPAPGothic", true, Qt::blue},
                          Case{Form2->Label4, "IPAPGothic", true, Qt::blue}}) {
        SCOPED_TRACE(caption(*c.label));
        QWidget* label = widget(*c.label);
        EXPECT_EQ(label->font().family(), c.family);
        EXPECT_EQ(label->font().pixelSize(), 12);
        EXPECT_EQ(label->font().underline(), c.underline);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), c.color);
        EXPECT_EQ(label->geometry(),
                  QRect(c.label->Left, c.label->Top, c.label->Width, c.label->Height));
    }
    // Half-width characters of the fixed-pitch face are 6 pixels wide, so the colons line up.
    EXPECT_EQ(Form1->Label1->Width, 60);
    EXPECT_EQ(Form1->Label2->Width, 60);
}

TEST_F(QtAppTest, TheCloseBoxAsksTheApplicationToEnd)
{
    QWidget* main = widget(*Form1);
    EXPECT_FALSE(main->close()); // the form decides; the window stays until the loop ends
    EXPECT_TRUE(Application->Terminated());
    EXPECT_TRUE(main->isVisible());
}

TEST_F(QtAppTest, AnErrorIsShownInAModalBoxWithTheErrorIcon)
{
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    Application->ShowException(Exception("Cannot write x.WAV: No space left on device"));
    EXPECT_EQ(title.toStdString(), kTitle);
    EXPECT_EQ(text.toStdString(), "Cannot write x.WAV: No space left on device.");
    EXPECT_EQ(icon, QMessageBox::Critical);
}

} // namespace
