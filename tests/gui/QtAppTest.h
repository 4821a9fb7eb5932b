// Both windows built on the Qt backend, the main window shown as Run shows it.
#pragma once

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QWidget>

#include <string>
#include <vector>

class QtAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    TempDir dir;
};

QWidget* widget(const TControl& control);
// Dispatches whatever Qt has queued.
void settle();
// A drag of these paths over the window, as a file manager makes it: enter, then drop if the
// enter was accepted. Returns whether the window took it.
bool dragAndDrop(QWidget* target, const std::vector<std::string>& localPaths);
// The same with a URI list as the dragging program wrote it.
bool dragAndDropUris(QWidget* target, const QByteArray& uriList);

std::string caption(const TControl& control);
// The URI list a file manager writes for these paths: their bytes, percent-escaped.
QByteArray uriListOf(const std::vector<std::string>& localPaths);
