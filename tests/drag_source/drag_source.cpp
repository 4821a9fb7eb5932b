// pcm-drag-source FILE...: a small window that, when pressed, drags the files as a file
// manager does (text/uri-list, copy or move offered), for trying real drops on the window.
// Prints the action the target chose and exits.
// pcm-drag-source --uris URI...: the same with these URIs, written into the list as they are.
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

class Source : public QWidget {
public:
    explicit Source(QByteArray uriList) : uriList_(std::move(uriList))
    {
        setWindowTitle("pcm-drag-source");
        setFixedSize(120, 60);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData("text/uri-list", uriList_);
        drag->setMimeData(data);
        Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        const char* name = action == Qt::CopyAction   ? "copy"
                           : action == Qt::MoveAction ? "move"
                           : action == Qt::LinkAction ? "link"
                                                      : "ignored";
        std::printf("%s\n", name);
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QByteArray uriList_;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    bool asGiven = argc > 1 && std::strcmp(argv[1], "--uris") == 0;
    QByteArray uriList;
    for (int i = asGiven ? 2 : 1; i < argc; ++i) {
        if (asGiven) {
            uriList += QByteArray(argv[i]) + "\r\n";
            continue;
        }
        // A file manager escapes the name's bytes, whatever their encoding.
        QByteArray path(argv[i]);
        if (!path.startsWith('/'))
            path = QFile::encodeName(QDir::currentPath()) + '/' + path;
        uriList += "file://" + path.toPercentEncoding("/") + "\r\n";
    }
    Source source(uriList);
    source.move(0, 0);
    source.show();
    return application.exec();
}
