// Shows a batch on a terminal: each file's names as lines, then its progress and outcome as one
// updating line when the stream is a terminal, else a line per change.
#pragma once

#include "extract/Converter.h"

#include <cstdio>

class TerminalView : public extract::BatchEvents {
public:
    TerminalView(std::FILE* out, bool interactive) : out_(out), interactive_(interactive) {}
    ~TerminalView() { endLine(); }
    TerminalView(const TerminalView&) = delete;
    TerminalView& operator=(const TerminalView&) = delete;

    void FileStarted(const extract::FileNames& names) override;
    void Group() override {}
    void Tenth(int tenth) override;
    void FileEnded(const extract::FileResult& result) override;
    // The batch's closing line, when it has one.
    void BatchEnded(const extract::BatchResult& result);

private:
    void showStatus(const AnsiString& text);
    void endLine();

    std::FILE* out_;
    bool interactive_;
    bool lineOpen_ = false;
};
