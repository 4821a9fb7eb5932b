// The windows under a dark style: every text is drawn on a ground of its own pair of colours, so
// that none is dark on dark or light on light.
#include "QtAppTest.h"

#include <vcl/QtBackend.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <cmath>

namespace {

double luminance(QRgb rgb)
{
    auto channel = [](int c) {
        double v = c / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    double la = luminance(a) + 0.05;
    double lb = luminance(b) + 0.05;
    return std::max(la, lb) / std::min(la, lb);
}

// How the control's text stands out from what is under it: the control drawn with its text and
// with as many spaces instead, and the strongest contrast of a pixel that the text changed.
double textContrast(TControl& control)
{
    AnsiString text = control.Caption;
    QCoreApplication::processEvents();
    QImage inked = QtBackend::WidgetOf(control)->grab().toImage();
    control.Caption = AnsiString(std::string(text.size(), ' '));
    QCoreApplication::processEvents();
    QImage ground = QtBackend::WidgetOf(control)->grab().toImage();
    control.Caption = text;
    double best = 1;
    for (int y = 0; y < std::min(inked.height(), ground.height()); ++y)
        for (int x = 0; x < std::min(inked.width(), ground.width()); ++x)
            best = std::max(best, contrast(inked.pixel(x, y), ground.pixel(x, y)));
    return best;
}

// A dark palette as a desktop's dark theme gives every widget.
QPalette darkPalette()
{
    QPalette dark(QColor(53, 53, 53), QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    return dark;
}

void expectReadable(const std::string& style)
{
    Form2->Show();
    QCoreApplication::processEvents();
    for (TControl* control : std::initializer_list<TControl*>{
             Form1->Label1, Form1->L_Status, Form1->B_About, Form2->Label1, Form2->Label3}) {
        SCOPED_TRACE(control->Name.str() + " in the style " + style);
        EXPECT_GE(textContrast(*control), 4.5);
    }
}

// The style the tests run in (the gui.style test sets Adwaita-Dark), and Fusion with a dark
// palette.
TEST_F(QtAppTest, EveryTextIsReadableWhateverTheStyle)
{
    expectReadable(QApplication::style()->name().toStdString());

    QString style = QApplication::style()->name();
    QPalette palette = QApplication::palette();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setPalette(darkPalette());
    expectReadable("fusion with a dark palette");
    QApplication::setStyle(QStyleFactory::create(style));
    QApplication::setPalette(palette);
}

} // namespace
