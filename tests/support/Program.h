// The program started through WinMain on a fresh nogui backend, with a script of steps that run
// at the pumps of its message loops, and resources that a test can replace.
#pragma once

#include "forms/About.h"
#include "forms/Main.h"
#include "support/TempDir.h"

#include <vcl/NoGuiBackend.h>
#include <vcl/Resources.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Steps taken one after another at the pumps of the message loops (the application's, the
// modal one and the decoder's): a step waits for a pump at which its condition holds, then
// acts; the next step waits for a later pump. What a step posts is handled in its pump.
class PumpScript {
public:
    PumpScript& when(std::function<bool()> condition, std::function<void()> action);
    PumpScript& then(std::function<void()> action);
    // Called at every pump.
    void operator()();
    bool Finished() const { return next_ == steps_.size(); }

private:
    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs WinMain with the script at every pump; returns its exit code.
    int runProgram();

    NoGuiBackend* backend = nullptr;
    PumpScript script;
    TempDir dir;
};

// Replaces a resource for the life of the object.
class ResourceOverride {
public:
    ResourceOverride(const char* name, std::string text);
    ~ResourceOverride();
    ResourceOverride(const ResourceOverride&) = delete;
    ResourceOverride& operator=(const ResourceOverride&) = delete;

private:
    std::string name_;
    std::string text_;
    std::optional<ResourceData> saved_;
};
