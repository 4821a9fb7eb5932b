// Both windows built on the backend the test program installs, the main window shown as Run
// shows it.
#pragma once

#include "backends/BackendDriver.h"

#include <gtest/gtest.h>

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    BackendDriver& driver = Driver();
};
