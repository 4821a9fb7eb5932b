#include "QtAppTest.h"

#include <vcl/QtBackend.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>

void QtAppTest::SetUp()
{
    ASSERT_NE(QtBackend::Current(), nullptr);
    Application->Title = kTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    settle();
}

void QtAppTest::TearDown()
{
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    settle();
}

QWidget* widget(const TControl& control) { return QtBackend::WidgetOf(control); }

void settle() { QCoreApplication::processEvents(); }

bool dragAndDrop(QWidget* target, const std::vector<std::string>& localPaths)
{
    return dragAndDropUris(target, uriListOf(localPaths));
}

bool dragAndDropUris(QWidget* target, const QByteArray& uriList)
{
    QMimeData data;
    data.setData("text/uri-list", uriList);
    QPoint at(200, 30);
    Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    return drop.isAccepted();
}

std::string caption(const TControl& control) { return control.Caption.get().str(); }

QByteArray uriListOf(const std::vector<std::string>& localPaths)
{
    QByteArray list;
    for (const std::string& path : localPaths)
        list += "file://" + QByteArray::fromStdString(path).toPercentEncoding("/") + "\r\n";
    return list;
}
