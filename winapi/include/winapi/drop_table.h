// Drops made on Linux: the backend registers the dropped paths and passes the handle as the
// WParam of WM_DROPFILES; DragQueryFileA reads the paths back; DragFinish releases them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace winapi {

HDROP registerDrop(std::vector<std::string> paths);
// Paths of a live drop; null for a handle that is not (or no longer) registered.
const std::vector<std::string>* dropPaths(HDROP drop);
void releaseDrop(HDROP drop);
std::size_t liveDropCount();

} // namespace winapi
