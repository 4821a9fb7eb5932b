// Shows the main window's labels on a terminal: the file names as lines, the status as one
// updating line when the stream is a terminal, else a line per change.
#pragma once

#include <vcl/Controls.h>

#include <cstdio>

class TForm1;

class TerminalView {
public:
    TerminalView(std::FILE* out, bool interactive) : out_(out), interactive_(interactive) {}
    ~TerminalView() { endLine(); }

    void Show(const TForm1& form, const TControl& changed);

private:
    void endLine();

    std::FILE* out_;
    bool interactive_;
    bool lineOpen_ = false;
};
