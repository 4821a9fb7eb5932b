#include "cli/TerminalView.h"

void TerminalView::FileStarted(const extract::FileNames& names)
{
    if (quiet_)
        return;
    endLine();
    std::fprintf(out_, "FileName : %s\nOutFile  : %s\n", names.input.c_str(), names.output.c_str());
    std::fflush(out_);
}

void TerminalView::Tenth(int tenth)
{
    if (quiet_)
        return;
    char text[64];
    std::snprintf(text, sizeof text, "%s %d0%%", progress_, tenth);
    showStatus(text);
}

void TerminalView::FileEnded(const extract::FileResult& result)
{
    switch (result.outcome) {
    case extract::Outcome::Converted:
        if (!quiet_)
            showStatus("Done.");
        break;
    case extract::Outcome::Skipped:
        if (!quiet_)
            showStatus(result.message);
        break;
    case extract::Outcome::Failed:
        showStatus(result.message);
        break;
    }
    endLine();
    if (!quiet_ && !result.note.IsEmpty())
        std::fprintf(out_, "%s\n", result.note.c_str());
    if (!result.warning.IsEmpty())
        std::fprintf(out_, "%s\n", result.warning.c_str());
    std::fflush(out_);
}

void TerminalView::BatchEnded(const extract::BatchResult& result)
{
    if (quiet_ || result.files < 2)
        return;
    std::fprintf(out_, "%s\n", result.Counts().c_str());
    std::fflush(out_);
}

void TerminalView::showStatus(const AnsiString& text)
{
    if (interactive_) {
        std::fprintf(out_, "\r%s\033[K", text.c_str());
        lineOpen_ = true;
    } else {
        std::fprintf(out_, "%s\n", text.c_str());
    }
    std::fflush(out_);
}

void TerminalView::endLine()
{
    if (lineOpen_)
        std::fputc('\n', out_);
    lineOpen_ = false;
    std::fflush(out_);
}
