// Both windows built on the Qt backend, the main window shown as Run shows it.
#pragma once

#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <string>
#include <vector>

class QtAppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static QWidget* widget(const TControl& control);
    // Dispatches whatever Qt has queued.
    static void settle();
    // A drag of these paths (or any URLs) over the main window, as a file manager makes it:
    // enter, then drop if the enter was accepted. Returns whether the window took it.
    static bool dragAndDrop(QWidget* target, const std::vector<std::string>& localPaths);

    TempDir dir;
};

std::string caption(const TControl& control);
