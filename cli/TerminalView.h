// Shows a batch on a terminal: each file's names as lines, then its progress and outcome as one
// updating line when the stream is a terminal, else a line per change; after more than one
// file the counts, and what a file's conversion was (its note). Failures and warnings begin with
// the program's name. Quiet, only those.
#pragma once

#include "cli/Messages.h"

#include <batch/Events.h>

#include <string>

class TerminalView : public batch::BatchEvents {
public:
    // work: what the progress and the counts say is done ("Extracting...", "Packing...").
    // existsHint: what a refusal to replace an existing output adds, the option that would.
    TerminalView(Messages& messages, bool interactive, bool quiet,
                 batch::Work work = batch::Work::Convert, std::string existsHint = {})
        : messages_(messages), interactive_(interactive), quiet_(quiet), work_(work),
          existsHint_(std::move(existsHint))
    {}
    ~TerminalView() { endLine(); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void FileStarted(const batch::FileNames& names) override;
    void Group() override {}
    bool TellsGroups() const override { return false; }
    void Tenth(int tenth) override;
    void FileEnded(const batch::FileResult& result) override;
    void CommitFailed(const batch::FileResult& result) override;
    // The counts of a batch of more than one file.
    void BatchEnded(const batch::BatchResult& result);

private:
    void showStatus(const std::string& text);
    void endLine();
    std::string failure(const batch::FileResult& result) const;

    Messages& messages_;
    bool interactive_;
    bool quiet_;
    batch::Work work_;
    std::string existsHint_;
    bool lineOpen_ = false;
};
