#include "forms/About.h"

#include <shellapi.h>

TForm2* Form2 = nullptr;

TForm2::TForm2(TComponent* Owner)
    : TForm(Owner, TFormClass<TForm2>{"TForm2",
                                      {{"Label3Click", &TForm2::Label3Click},
                                       {"Label4Click", &TForm2::Label4Click}}})
{
    AnsiString title = Application->Title;
    Label1->Caption = title;
}

TForm2::~TForm2() = default;

void TForm2::Label3Click(TObject*)
{
    AnsiString address = Label3->Caption;
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_HIDE);
}

void TForm2::Label4Click(TObject*)
{
    AnsiString address = Label4->Caption;
    ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_HIDE);
}
