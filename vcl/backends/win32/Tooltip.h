// A control's hint as the system's tooltip: shown when the mouse rests on the control's window,
// one line per line of the text.
#pragma once

#include <vcl/Controls.h> // the Windows types, after the library's names that they would hide

class Tooltip {
public:
    Tooltip() = default;
    Tooltip(const Tooltip&) = delete;
    Tooltip& operator=(const Tooltip&) = delete;
    ~Tooltip();

    // The text for the window; the tooltip is made at the first text that is not empty.
    void set(HWND tool, const AnsiString& text);

private:
    HWND tip_ = nullptr;
    HWND tool_ = nullptr;
};
