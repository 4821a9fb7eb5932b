// Resources built into the executable: form descriptions (TFORM1) and the icon (MAINICON).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

struct ResourceData {
    const std::uint8_t* data;
    std::size_t size;
    std::string_view text() const { return {reinterpret_cast<const char*>(data), size}; }
};

// Form descriptions are raw data resources; the icon is the bytes of an icon file on Linux.
std::optional<ResourceData> FindResourceData(const char* name);

// The icon of that name as the bytes of an icon file: a registered resource, or on Windows the
// icon group the resource compiler made, put together again.
std::optional<std::vector<std::uint8_t>> LoadIconFile(const char* name);

// How the build hands its embedded resources to the library on Linux; returns true so that it
// can initialise a static. Registering a name again replaces the earlier data.
bool RegisterResource(const char* name, const std::uint8_t* data, std::size_t size);
