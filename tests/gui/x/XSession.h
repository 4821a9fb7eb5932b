// Helpers for tests on a real X display with a window manager: other programs run beside the
// test while it goes on handling its own events, as the window must during a drag.
#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QPoint;

// Handles events until the condition holds; false after the time limit.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
// Runs the program to its end while handling events; its standard output, none when it failed.
std::optional<QString> runBeside(const QString& program, const QStringList& arguments,
                                 int timeoutMs = 20000);
// The top-left corner of a window's frame on the screen, in the screen's pixels, as the X server
// and the window manager have it.
std::optional<QPoint> screenFrameCorner(unsigned long window);
// The mouse as a user moves it, through xdotool: a press at one place, a move in steps to
// another, a release.
bool dragWithMouse(QPoint from, QPoint to);
