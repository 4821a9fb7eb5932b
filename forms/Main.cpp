#include "forms/Main.h"

#include "forms/About.h"
#include "forms/Failures.h"
#include "forms/WindowTexts.h"

#include <batch/OutputName.h>

TForm1* Form1 = nullptr;

namespace {

// The window's batch: each output beside its input, replacing an earlier one.
batch::BatchOptions windowBatch()
{
    batch::BatchOptions options;
    options.program = "pcm-extractor";
    return options;
}

} // namespace

TForm1::TForm1(TComponent* Owner)
    : TForm(Owner, TFormClass<TForm1>{"TForm1", {{"B_AboutClick", &TForm1::B_AboutClick}}}),
      batch_(windowBatch())
{
    Form1->Caption = Application->Title;
    Form1->AcceptFiles = true;
    L_Status->OnClick = [this](TObject* Sender) { L_StatusClick(Sender); };
    ShowStatus(L_Status->Caption);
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
    std::vector<TDroppedItem> refused;
    for (const TDroppedItem& item : Items) {
        if (item.Refused())
            refused.push_back(item);
        else
            paths.push_back(item.Path);
    }
    ConvertDrop(paths, refused);
}

void TForm1::ConvertDrop(const std::vector<AnsiString>& paths,
                         const std::vector<TDroppedItem>& refused)
{
    // What the labels showed when this drop came, to show again if it interrupted a file.
    AnsiString fileName = L_FileName->Caption;
    AnsiString outFile = L_OutFile->Caption;
    AnsiString status = L_Status->Caption;
    bool interrupts = converting_ > 0;
    if (!interrupts)
        LastDrop = {};

    struct Converting {
        int& count;
        explicit Converting(int& c) : count(++c) {}
        ~Converting() { --count; }
    } converting(converting_);
    for (const TDroppedItem& item : refused) {
        batch::FileResult result;
        result.path = item.Path;
        result.names = {batch::ShownPath(item.Path), "none."};
        result.outcome = batch::Outcome::Failed;
        result.message = texts::RefusalMessage(item);
        FileStarted(result.names);
        FileEnded(result);
    }
    batch_.Run(paths, extraction_, *this);

    if (interrupts) {
        // The interrupted file goes on where it was; what failed here is told when its own
        // drop is done.
        L_FileName->Caption = fileName;
        L_OutFile->Caption = outFile;
        ShowStatus(status);
        return;
    }
    AnsiString summary = LastDrop.FailureSummary();
    if (!summary.IsEmpty())
        ShowStatus(summary);
}

bool TForm1::StatusTellsFailures() const
{
    if (LastDrop.failures.empty())
        return false;
    AnsiString shown = L_Status->Caption;
    // A file's failure is shown as it ends, and a drop's closing line replaces it.
    return shown == LastDrop.failures.back().message || shown == LastDrop.FailureSummary();
}

void TForm1::ShowStatus(const AnsiString& text)
{
    L_Status->Caption = text;
    bool failures = StatusTellsFailures();
    L_Status->Hint = failures ? text + "\n" + texts::kClickForFailedFiles : text;
    L_Status->Cursor = failures ? crHandPoint : crDefault;
}

void TForm1::L_StatusClick(TObject*)
{
    if (!StatusTellsFailures())
        return;
    if (failures_ == nullptr)
        failures_ = new TFailuresForm(this);
    failures_->M_Files->Text = TFailuresForm::ListOf(LastDrop.failures);
    failures_->Left = Left;
    failures_->Top = Top;
    failures_->ShowModal();
}

void TForm1::FileStarted(const batch::FileNames& names)
{
    L_FileName->Caption = names.input;
    L_OutFile->Caption = names.output;
}

void TForm1::Tenth(int tenth) { ShowStatus(AnsiString(batch::ProgressText(tenth))); }

void TForm1::CommitFailed(const batch::FileResult& result)
{
    LastDrop.Uncount(result);
    ShowStatus(result.message);
}

void TForm1::FileEnded(const batch::FileResult& result)
{
    LastDrop.Add(result);
    if (result.outcome != batch::Outcome::Converted)
        ShowStatus(result.message);
    else if (!result.warning.IsEmpty())
        ShowStatus(AnsiString(batch::kDoneText) + " " + result.warning);
    else
        ShowStatus(batch::kDoneText);
}
