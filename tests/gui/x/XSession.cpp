#include "XSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

bool pumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

std::optional<QString> runBeside(const QString& program, const QStringList& arguments,
                                 int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    bool ended = pumpUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

bool dragWithMouse(QPoint from, QPoint to)
{
    QStringList steps = {"mousemove",
                         QString::number(from.x()),
                         QString::number(from.y()),
                         "mousedown",
                         "1",
                         "sleep",
                         "0.3"};
    for (int step = 1; step <= 10; ++step) {
        QPoint at = from + (to - from) * step / 10;
        steps << "mousemove" << QString::number(at.x()) << QString::number(at.y()) << "sleep"
              << "0.1";
    }
    steps << "sleep"
          << "0.3"
          << "mouseup"
          << "1";
    return runBeside("xdotool", steps).has_value();
}

std::optional<QPoint> screenFrameCorner(unsigned long window)
{
    QString id = QString::number(window);
    std::optional<QString> info = runBeside("xwininfo", {"-id", id});
    std::optional<QString> extents = runBeside("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    if (!info || !extents)
        return std::nullopt;
    auto number = [&](const char* label) {
        return QRegularExpression(QString(label) + ":\\s*(-?\\d+)")
            .match(*info)
            .captured(1)
            .toInt();
    };
    // left, right, top, bottom
    QStringList sides = extents->section('=', 1).split(',', Qt::SkipEmptyParts);
    if (sides.size() != 4)
        return std::nullopt;
    return QPoint(number("Absolute upper-left X") - sides[0].trimmed().toInt(),
                  number("Absolute upper-left Y") - sides[2].trimmed().toInt());
}
