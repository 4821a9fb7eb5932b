// Shows a batch on a terminal: each file's names as lines, then its progress and outcome as one
// updating line when the stream is a terminal, else a line per change; after more than one
// file the counts, and what a file's conversion was (its note). Failures and warnings begin with
// the program's name. Quiet, only those.
#pragma once

#include "cli/Messages.h"
#include "extract/Converter.h"

class TerminalView : public extract::BatchEvents {
public:
    // progress: the text before the tenths, "Extracting..." or "Packing...".
    TerminalView(Messages& messages, bool interactive, bool quiet,
                 const char* progress = "Extracting...")
        : messages_(messages), interactive_(interactive), quiet_(quiet), progress_(progress)
    {}
    ~TerminalView() { endLine(); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void FileStarted(const extract::FileNames& names) override;
    void Group() override {}
    bool TellsGroups() const override { return false; }
    void Tenth(int tenth) override;
    void FileEnded(const extract::FileResult& result) override;
    // The counts of a batch of more than one file.
    void BatchEnded(const extract::BatchResult& result);

private:
    void showStatus(const std::string& text);
    void endLine();

    Messages& messages_;
    bool interactive_;
    bool quiet_;
    const char* progress_;
    bool lineOpen_ = false;
};
