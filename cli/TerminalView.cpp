#include "cli/TerminalView.h"

void TerminalView::FileStarted(const extract::FileNames& names)
{
    endLine();
    std::fprintf(out_, "FileName : %s\nOutFile  : %s\n", names.input.c_str(), names.output.c_str());
    std::fflush(out_);
}

void TerminalView::Tenth(int tenth)
{
    char text[32];
    std::snprintf(text, sizeof text, "Extracting... %d0%%", tenth);
    showStatus(text);
}

void TerminalView::FileEnded(const extract::FileResult& result)
{
    showStatus(result.outcome == extract::Outcome::Converted ? AnsiString("Done.")
                                                             : result.message);
    endLine();
}

void TerminalView::BatchEnded(const extract::BatchResult& result)
{
    AnsiString summary = result.FailureSummary();
    if (!summary.IsEmpty()) {
        showStatus(summary);
        endLine();
    }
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
