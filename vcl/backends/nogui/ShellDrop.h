// A drop as the system's shell hands it to a window, made from a list of paths.
#pragma once

#include <vcl/Forms.h>

#include <shellapi.h>

#include <string>
#include <vector>

// Whether a drop reaches the form: on Linux only once the form called DragAcceptFiles; on
// Windows always, as the real DragAcceptFiles cannot mark a window that has no native handle.
bool DropReaches(const TCustomForm& form);
// The handle that WM_DROPFILES carries; DragFinish releases it.
HDROP MakeShellDrop(std::vector<std::string> paths);
