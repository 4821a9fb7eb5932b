#include "NativeResources.h"

// An ELF executable has no resources of its own: the build registers what it embeds.

std::optional<ResourceData> NativeResourceData(const char*) { return std::nullopt; }

std::optional<std::vector<std::uint8_t>> NativeIconFile(const char*) { return std::nullopt; }
