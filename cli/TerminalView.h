// Shows a batch on a terminal: each file's names as lines, then its progress and outcome as one
// updating line when the stream is a terminal, else a line per change; after more than one
// file the counts, and what a file's conversion was (its note). Quiet, only failures and
// warnings.
#pragma once

#include "extract/Converter.h"

#include <cstdio>

class TerminalView : public extract::BatchEvents {
public:
    // progress: the text before the tenths, "Extracting..." or "Packing...".
    TerminalView(std::FILE* out, bool interactive, bool quiet,
                 const char* progress = "Extracting...")
        : out_(out), interactive_(interactive), quiet_(quiet), progress_(progress)
    {}
    ~TerminalView() { endLine(); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void FileStarted(const extract::FileNames& names) override;
    void Group() override {}
    void Tenth(int tenth) override;
    void FileEnded(const extract::FileResult& result) override;
    // The counts of a batch of more than one file.
    void BatchEnded(const extract::BatchResult& result);

private:
    void showStatus(const AnsiString& text);
    void endLine();

    std::FILE* out_;
    bool interactive_;
    bool quiet_;
    const char* progress_;
    bool lineOpen_ = false;
};
