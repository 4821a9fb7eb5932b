#include "ShellDrop.h"

#include <shlobj.h>

#include <cstring>

bool DropReaches(const TCustomForm&) { return true; }

// A DROPFILES block with the paths, each ending in a zero, and one more zero at the end.
HDROP MakeShellDrop(std::vector<std::string> paths)
{
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& path : paths)
        size += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* block = static_cast<DROPFILES*>(GlobalLock(memory));
    block->pFiles = sizeof(DROPFILES);
    char* at = reinterpret_cast<char*>(block + 1);
    for (const std::string& path : paths) {
        std::memcpy(at, path.c_str(), path.size() + 1);
        at += path.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}
