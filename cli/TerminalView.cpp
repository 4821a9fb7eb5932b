#include "cli/TerminalView.h"

#include "extract/StatusTexts.h"

void TerminalView::FileStarted(const extract::FileNames& names)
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
    showStatus(extract::ProgressText(tenth, progress_));
}

void TerminalView::FileEnded(const extract::FileResult& result)
{
    switch (result.outcome) {
    case extract::Outcome::Converted:
        if (!quiet_)
            showStatus(extract::kDoneText);
        break;
    case extract::Outcome::Kept:
        if (!quiet_)
            showStatus(result.message.str());
        break;
    case extract::Outcome::Failed:
        showStatus(messages_.Prefixed(result.message.view()));
        break;
    }
    endLine();
    if (!quiet_ && !result.note.IsEmpty())
        messages_.Write(result.note.str() + "\n");
    if (!result.warning.IsEmpty())
        messages_.Write(messages_.Prefixed(result.warning.view()) + "\n");
    messages_.Flush();
}

void TerminalView::BatchEnded(const extract::BatchResult& result)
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
