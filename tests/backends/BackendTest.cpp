#include "backends/BackendTest.h"

#include "forms/About.h"
#include "forms/Main.h"
#include "support/Title.h"

void BackendTest::SetUp()
{
    driver.setUp();
    Application->Title = kTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    driver.pumpUntil([] { return Form1->Visible.get(); });
}

void BackendTest::TearDown()
{
    Application->DestroyForms();
    Form1 = nullptr;
    Form2 = nullptr;
    driver.tearDown();
}
