// The Linux desktop's opener, xdg-open, for the backends' openDocument. Plain C++ without Qt.
#pragma once

#include <string_view>

// Starts xdg-open on the text, apart from this process: a bare mail address gets its scheme, and
// a text that would read as an option becomes a name in the current folder. False when the text
// is empty, xdg-open is not on PATH or cannot be started.
bool StartXdgOpen(std::string_view document);
