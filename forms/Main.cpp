#include "forms/Main.h"

#include "forms/About.h"

#include <shellapi.h>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, TFormClass<TForm1>{"TForm1", {{"B_AboutClick", &TForm1::B_AboutClick}}})
{
    Form1->Caption = Application->Title;
    DragAcceptFiles(Form1->Handle, TRUE);
}

TForm1::~TForm1() = default;

void TForm1::Dispatch(TMessage& Message)
{
    if (Message.Msg == WM_DROPFILES) {
        WMDropFiles(Message);
        return;
    }
    TForm::Dispatch(Message);
}

void TForm1::B_AboutClick(TObject*)
{
    Form2->Left = Form1->Left;
    Form2->Top = Form1->Top;
    Form2->ShowModal();
}
