// The About button: the About window opens modal over the main window's top-left corner,
// wherever the user has moved it, and the main window takes no input until it closes.
#include "QtAppTest.h"
#include "support/StandInOpener.h"

#include <pcm/Project.h>
#include <vcl/QtBackend.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

struct Showing {
    QWidget* window = nullptr;
    bool visible = false;
    bool modal = false;
    bool mainEnabled = true;
    QPoint position;
    std::string title;
};

// Clicks the About button and closes the About window with its close box once it is up.
Showing clickAboutAndClose(QWidget* button)
{
    Showing seen;
    QTimer::singleShot(0, [&] {
        QWidget* about = QtBackend::WidgetOf(*Form2);
        seen.window = about;
        if (about == nullptr)
            return;
        seen.visible = about->isVisible();
        seen.modal = QApplication::activeModalWidget() == about &&
                     about->windowModality() == Qt::ApplicationModal;
        seen.mainEnabled = button->window()->isEnabled();
        seen.position = about->pos();
        seen.title = caption(*Form2->Label1);
        about->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return seen;
}

TEST_F(QtAppTest, AboutOpensModalOnTheMainWindowsCornerWhereverItWasMoved)
{
    QWidget* main = widget(*Form1);
    QWidget* button = widget(*Form1->B_About);
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);

    QWidget* firstShowing = nullptr;
    for (QPoint corner : {QPoint(150, 100), QPoint(20, 300)}) {
        main->move(corner); // as the user drags the frame
        settle();
        EXPECT_EQ(Form1->Left, corner.x());
        EXPECT_EQ(Form1->Top, corner.y());

        Showing seen = clickAboutAndClose(button);
        QWidget* about = seen.window;
        ASSERT_NE(about, nullptr);
        if (firstShowing == nullptr)
            firstShowing = about;
        EXPECT_EQ(about, firstShowing);
        EXPECT_TRUE(seen.visible);
        EXPECT_TRUE(seen.modal);
        EXPECT_FALSE(seen.mainEnabled);
        EXPECT_EQ(seen.position, corner);
        EXPECT_EQ(seen.title, kTitle);

        // Closed: hidden, the same window at every showing, and the main window back.
        EXPECT_FALSE(about->isVisible());
        EXPECT_EQ(about->windowModality(), Qt::NonModal);
        EXPECT_TRUE(main->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The button stays on top of the labels, whatever they show: a click on its centre opens About.
TEST_F(QtAppTest, AboutOpensAfterAStatusLineLongerThanTheWindow)
{
    Form1->L_Status->Caption = AnsiString(std::string(200, 's'));
    settle();
    QWidget* main = widget(*Form1);
    QWidget* button = widget(*Form1->B_About);
    ASSERT_GT(widget(*Form1->L_Status)->geometry().right(), button->geometry().right());
    QPoint centre = button->geometry().center();
    ASSERT_EQ(main->childAt(centre), button);
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = Form2->Modal() && widget(*Form2)->isVisible();
        widget(*Form2)->close();
    });
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->mapFromParent(centre));
    EXPECT_TRUE(opened);
}

// Through the backend to the desktop's opener, which a stand-in plays here.
TEST_F(QtAppTest, AClickOnAnAddressOpensItOnTheDesktop)
{
    StandInOpener opener;
    Form2->Show();
    settle();
    // What the others would start comes before the addresses' starts, one after the other.
    TControl* clicked[] = {Form2->Label1, Form2->Image1, Form2->Label3, Form2->Label4};
    std::size_t addresses = 0;
    for (TControl* control : clicked) {
        QTest::mouseClick(widget(*control), Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        if (control == Form2->Label3 || control == Form2->Label4)
            opener.starts(++addresses);
    }
    EXPECT_EQ(opener.arguments(2), (std::vector<std::vector<std::string>>{
                                       {PCM_HOMEPAGE_URL}, {"mailto:" PCM_MAINTAINER_MAIL}}));
}

} // namespace
