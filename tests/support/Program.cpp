#include "support/Program.h"

#include <windows.h>

PumpScript& PumpScript::when(std::function<bool()> condition, std::function<void()> action)
{
    steps_.push_back({std::move(condition), std::move(action)});
    return *this;
}

PumpScript& PumpScript::then(std::function<void()> action)
{
    return when([] { return true; }, std::move(action));
}

void PumpScript::operator()()
{
    if (Finished() || !steps_[next_].condition())
        return;
    // Advance first: the action may pump again, and that pump belongs to the next step.
    std::function<void()> action = steps_[next_++].action;
    action();
}

void ProgramTest::SetUp()
{
    InstallBackend(std::make_unique<NoGuiBackend>());
    backend = NoGuiBackend::Current();
    Application->Title = "";
    Application->Icon = {};
}

void ProgramTest::TearDown()
{
    backend->SetPumpHook(nullptr);
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
}

int ProgramTest::runProgram()
{
    backend->SetPumpHook([this] { script(); });
    char commandLine[] = "";
    return WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL);
}

ResourceOverride::ResourceOverride(const char* name, std::string text)
    : name_(name), text_(std::move(text)), saved_(FindResourceData(name))
{
    RegisterResource(name_.c_str(), reinterpret_cast<const std::uint8_t*>(text_.data()),
                     text_.size());
}

ResourceOverride::~ResourceOverride()
{
    if (saved_)
        RegisterResource(name_.c_str(), saved_->data, saved_->size);
}
