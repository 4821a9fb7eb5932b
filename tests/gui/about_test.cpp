// The About window on the Qt backend: the button that opens it, its addresses (where it opens:
// backends/window_placement_test.cpp).
#include "QtAppTest.h"
#include "support/StandInOpener.h"

#include <pcm/Project.h>
#include <vcl/QtBackend.h>

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace {

TEST_F(QtAppTest, TheAboutButtonNeverTakesTheFocus)
{
    EXPECT_EQ(widget(*Form1->B_About)->focusPolicy(), Qt::NoFocus);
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
