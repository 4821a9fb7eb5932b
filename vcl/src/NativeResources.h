// Resources that the executable carries in the system's own format: what the resource compiler
// put in on Windows, nothing elsewhere.
#pragma once

#include "vcl/Resources.h"

// A raw data resource.
std::optional<ResourceData> NativeResourceData(const char* name);
// An icon group, put together again as an icon file.
std::optional<std::vector<std::uint8_t>> NativeIconFile(const char* name);
