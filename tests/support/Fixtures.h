// The application started on the nogui backend, as the program starts it, with helpers to
// drop files and to follow the status line.
#pragma once

#include "forms/About.h"
#include "forms/Main.h"
#include "support/CaseNames.h"
#include "support/Streams.h"
#include "support/TempDir.h"
#include "support/Title.h"

#include <vcl/NoGuiBackend.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Posts one drop of these paths and lets it be handled.
    void drop(const std::vector<std::string>& paths);
    std::string status() const { return Form1->L_Status->Caption.get().str(); }

    NoGuiBackend* backend = nullptr;
    // Every text L_Status showed, in order.
    std::vector<std::string> statusLog;
    TempDir dir;
};
