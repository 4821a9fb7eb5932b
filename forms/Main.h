// Unit Main: the main window. Files dropped on it are converted to WAV files beside them, with
// their names, the progress and the outcome in its labels.
#pragma once

#include <vcl.h>

#include "extract/Converter.h"

#include <vector>

class TForm1 : public TForm, private extract::BatchEvents {
public: // controls and handlers bound by the form description
    TLabel* Label1 = Field<TLabel>("Label1");
    TLabel* Label2 = Field<TLabel>("Label2");
    TLabel* L_FileName = Field<TLabel>("L_FileName");
    TLabel* L_OutFile = Field<TLabel>("L_OutFile");
    TLabel* L_Status = Field<TLabel>("L_Status");
    TSpeedButton* B_About = Field<TSpeedButton>("B_About");
    void B_AboutClick(TObject* Sender);

public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // Files whose conversion failed since the window was created.
    int FailedFiles = 0;

protected:
    // Converts every file of the drop, one after another.
    void FilesDropped(const std::vector<TDroppedItem>& Items) override;

private:
    // The refusals are items of the drop that are no files: each is told, and counts as a file
    // of the drop that failed.
    void ConvertDrop(const std::vector<AnsiString>& paths, const std::vector<AnsiString>& refusals);

    // The conversion's events, shown in the labels; the message pump runs at every group.
    void FileStarted(const extract::FileNames& names) override;
    void Group() override { Application->ProcessMessages(); }
    void Tenth(int tenth) override;
    void FileEnded(const extract::FileResult& result) override;

    extract::Converter converter_;
    // One per drop being converted, innermost last: what the drops nested in it added up to.
    std::vector<extract::BatchResult> nested_;
};

extern TForm1* Form1;
