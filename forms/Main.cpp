#include "forms/Main.h"

#include "forms/About.h"

#include <cstdio>

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, TFormClass<TForm1>{"TForm1", {{"B_AboutClick", &TForm1::B_AboutClick}}})
{
    Form1->Caption = Application->Title;
    Form1->AcceptFiles = true;
}

TForm1::~TForm1() = default;

void TForm1::B_AboutClick(TObject*)
{
    Form2->Left = Form1->Left;
    Form2->Top = Form1->Top;
    Form2->ShowModal();
}

void TForm1::FilesDropped(const std::vector<TDroppedItem>& Items)
{
    std::vector<AnsiString> paths;
    std::vector<AnsiString> refusals;
    for (const TDroppedItem& item : Items) {
        if (item.Refusal.IsEmpty())
            paths.push_back(item.Path);
        else
            refusals.push_back(item.Refusal);
    }
    ConvertDrop(paths, refusals);
}

void TForm1::ConvertDrop(const std::vector<AnsiString>& paths,
                         const std::vector<AnsiString>& refusals)
{
    // What the labels showed when this drop came, to show again if it interrupted a file.
    AnsiString fileName = L_FileName->Caption;
    AnsiString outFile = L_OutFile->Caption;
    AnsiString status = L_Status->Caption;
    bool interrupts = !nested_.empty();

    nested_.emplace_back();
    extract::BatchResult result;
    for (const AnsiString& refusal : refusals) {
        L_Status->Caption = refusal;
        extract::FileResult refused;
        refused.outcome = extract::Outcome::Failed;
        refused.message = refusal;
        result.Add(refused);
    }
    try {
        result.Add(converter_.ConvertFiles(paths, *this));
    } catch (...) {
        nested_.pop_back();
        throw;
    }
    FailedFiles += static_cast<int>(result.failed);
    result.Add(nested_.back());
    nested_.pop_back();

    if (interrupts) {
        // The interrupted file goes on where it was; what failed here is told when its own
        // drop is done.
        nested_.back().Add(result);
        L_FileName->Caption = fileName;
        L_OutFile->Caption = outFile;
        L_Status->Caption = status;
        return;
    }
    AnsiString summary = result.FailureSummary();
    if (!summary.IsEmpty())
        L_Status->Caption = summary;
}

void TForm1::FileStarted(const extract::FileNames& names)
{
    L_FileName->Caption = names.input;
    L_OutFile->Caption = names.output;
}

void TForm1::Tenth(int tenth)
{
    char text[32];
    std::snprintf(text, sizeof text, "Extracting... %d0%%", tenth);
    L_Status->Caption = text;
}

void TForm1::FileEnded(const extract::FileResult& result)
{
    if (result.outcome != extract::Outcome::Converted)
        L_Status->Caption = result.message;
    else if (!result.warning.IsEmpty())
        L_Status->Caption = "Done. " + result.warning;
    else
        L_Status->Caption = "Done.";
}
