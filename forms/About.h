// Unit About: the About window, with the title, the maker and two addresses to open.
#pragma once

#include <vcl.h>

class TForm2 : public TForm {
public: // controls and handlers bound by the form description
    TLabel* Label1 = Field<TLabel>("Label1");
    TLabel* Label2 = Field<TLabel>("Label2");
    TLabel* Label3 = Field<TLabel>("Label3");
    TLabel* Label4 = Field<TLabel>("Label4");
    TLabel* Label5 = Field<TLabel>("Label5");
    TImage* Image1 = Field<TImage>("Image1");
    void Label3Click(TObject* Sender);
    void Label4Click(TObject* Sender);

public:
    explicit TForm2(TComponent* Owner);
    ~TForm2() override;
};

extern TForm2* Form2;
