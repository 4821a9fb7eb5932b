// Unit Main: the main window. Files dropped on it are converted to WAV files beside them.
#pragma once

#include <vcl.h>

#include <crt/stream.h>

#include <cstdint>

#include "extract/FilesInUse.h"

class TForm1 : public TForm {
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
    void Dispatch(TMessage& Message) override;

    // Converts every file of the drop in WParam, one after another.
    void WMDropFiles(TMessage& Message);
    // Decodes inputLength bytes of compressed samples from startOffset on, appending one
    // unsigned sample byte per decoded byte to output.
    void ExtractPcm(crt::FILE* input, crt::FILE* output, std::uint32_t inputLength, int windowStart,
                    int startOffset);
    // Writes the 44-byte header over the start of an output of outputLength bytes in all.
    void WriteWaveHeader(crt::FILE* output, std::uint32_t outputLength);

    // Files whose conversion failed since the window was created.
    int FailedFiles = 0;

private:
    // Converts one dropped file; an empty result means success, else the text to show.
    AnsiString ConvertFile(const AnsiString& path);

    FilesInUse filesInUse_;
};

extern TForm1* Form1;
