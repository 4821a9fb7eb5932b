#include "support/Fixtures.h"

void AppTest::SetUp()
{
    InstallBackend(std::make_unique<NoGuiBackend>());
    backend = NoGuiBackend::Current();
    Application->Title = kTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    backend->TextShown = [this](TControl& control) {
        if (&control == Form1->L_Status)
            statusLog.push_back(control.Caption.get().str());
    };
}

void AppTest::TearDown()
{
    backend->TextShown = nullptr;
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
}

void AppTest::drop(const std::vector<std::string>& paths)
{
    backend->PostDrop(*Form1, paths);
    Application->ProcessMessagesNow();
}
