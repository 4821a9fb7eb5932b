#include "cli/TerminalView.h"

void TerminalView::FileStarted(const batch::FileNames& names)
{
    if (quiet_)
        return;
    endLine();
    messages_.Write("FileName : " + names.input.str() + "\nOutFile  : " + names.output.str() +
                    "\n");
    messages_.Flush();
}

void TerminalView::Tenth(int tenth)
{
    if (quiet_)
        return;
    showStatus(batch::ProgressText(tenth, work_));
}

void TerminalView::FileEnded(const batch::FileResult& result)
{
    switch (result.outcome) {
    case batch::Outcome::Converted:
        if (!quiet_)
            showStatus(batch::kDoneText);
        break;
    case batch::Outcome::Kept:
        if (!quiet_)
            showStatus(result.message.str());
        break;
    case batch::Outcome::Failed:
        showStatus(failure(result));
        break;
    }
    endLine();
    if (!quiet_ && !result.note.IsEmpty())
        messages_.Write(result.note.str() + "\n");
    if (!result.warning.IsEmpty())
        messages_.Write(messages_.Prefixed(result.warning.view()) + "\n");
    messages_.Flush();
}

void TerminalView::CommitFailed(const batch::FileResult& result)
{
    endLine();
    messages_.Write(failure(result) + "\n");
    messages_.Flush();
}

std::string TerminalView::failure(const batch::FileResult& result) const
{
    std::string line = messages_.Prefixed(result.message.view());
    if (result.message.Why() == batch::Reason::OutputExists && !existsHint_.empty())
        line += "; " + existsHint_;
    return line;
}

void TerminalView::BatchEnded(const batch::BatchResult& result)
{
    if (quiet_ || result.files < 2)
        return;
    messages_.Write(result.Counts().str() + "\n");
    messages_.Flush();
}

void TerminalView::showStatus(const std::string& text)
{
    if (interactive_) {
        messages_.Write("\r" + text + "\033[K");
        lineOpen_ = true;
    } else {
        messages_.Write(text + "\n");
    }
    messages_.Flush();
}

void TerminalView::endLine()
{
    if (lineOpen_)
        messages_.Write("\n");
    lineOpen_ = false;
    messages_.Flush();
}
