// The application started on the nogui backend, as the program starts it, with helpers to
// drop files and to follow the status line.
#pragma once

#include "forms/About.h"
#include "forms/Main.h"
#include "support/Streams.h"
#include "support/TempDir.h"

#include <vcl/NoGuiBackend.h>

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

inline constexpr const char* kTitle = "Velmora Tesk PCM Extractor v1.1";

// Names a case of a parameterised test after its name field, letters and digits kept, the rest
// made "_".
struct NameFromCase {
    template <class Info> std::string operator()(const Info& info) const
    {
        std::string name = info.param.name;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    }
};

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
