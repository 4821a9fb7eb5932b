#include "ShellDrop.h"

#include <winapi/drop_table.h>

bool DropReaches(const TCustomForm& form) { return form.AcceptsDrops(); }

HDROP MakeShellDrop(std::vector<std::string> paths)
{
    return winapi::registerDrop(std::move(paths));
}
