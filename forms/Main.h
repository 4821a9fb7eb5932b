// Unit Main: the main window. Files dropped on it are converted to WAV files beside them, with
// their names, the progress and the outcome in its labels.
#pragma once

#include <vcl.h>

#include <batch/Batch.h>
#include <extract/Extraction.h>

#include <vector>

class TFailuresForm;

class TForm1 : public TForm, private batch::BatchEvents {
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

    // What became of the files of the drop being converted, or else of the last one, those of
    // the drops nested in it included.
    batch::BatchResult LastDrop;
    // Whether the status line tells of files of LastDrop that failed; a click on it then lists
    // them.
    bool StatusTellsFailures() const;

protected:
    // Converts every file of the drop, one after another.
    void FilesDropped(const std::vector<TDroppedItem>& Items) override;

private:
    // The refused items are no files: each is told, and counts as a file of the drop that failed.
    void ConvertDrop(const std::vector<AnsiString>& paths,
                     const std::vector<TDroppedItem>& refused);
    // The status line, with its whole text as its hint.
    void ShowStatus(const AnsiString& text);
    void L_StatusClick(TObject* Sender);

    // The conversion's events, shown in the labels; the message pump runs at every group, and
    // at every step of a wait for the disk.
    void FileStarted(const batch::FileNames& names) override;
    void Group() override { Application->ProcessMessages(); }
    void WaitingForDisk() override { Application->ProcessMessagesNow(); }
    void Tenth(int tenth) override;
    void FileEnded(const batch::FileResult& result) override;
    void CommitFailed(const batch::FileResult& result) override;

    batch::Batch batch_;
    extract::Extraction extraction_;
    // The drops being converted: the interrupted ones and the one in progress.
    int converting_ = 0;
    TFailuresForm* failures_ = nullptr; // made at its first showing, owned by this form
};

extern TForm1* Form1;
