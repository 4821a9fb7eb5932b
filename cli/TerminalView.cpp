#include "cli/TerminalView.h"

#include "forms/Main.h"

void TerminalView::endLine()
{
    if (lineOpen_)
        std::fputc('\n', out_);
    lineOpen_ = false;
}

void TerminalView::Show(const TForm1& form, const TControl& changed)
{
    AnsiString text = changed.Caption;
    if (&changed == form.L_FileName || &changed == form.L_OutFile) {
        endLine();
        const char* label = &changed == form.L_FileName ? "FileName : " : "OutFile  : ";
        std::fprintf(out_, "%s%s\n", label, text.c_str());
    } else if (&changed == form.L_Status) {
        if (interactive_) {
            std::fprintf(out_, "\r%s\033[K", text.c_str());
            lineOpen_ = true;
        } else {
            std::fprintf(out_, "%s\n", text.c_str());
        }
    }
    std::fflush(out_);
}
