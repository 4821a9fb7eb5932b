#include "forms/About.h"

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

void TForm2::Label3Click(TObject*) { OpenDocument(Label3->Caption); }

void TForm2::Label4Click(TObject*) { OpenDocument(Label4->Caption); }
