#include "vcl/Resources.h"

#include <map>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {
std::map<std::string, ResourceData>& registered()
{
    static std::map<std::string, ResourceData> table;
    return table;
}
} // namespace

bool RegisterResource(const char* name, const std::uint8_t* data, std::size_t size)
{
    registered()[name] = ResourceData{data, size};
    return true;
}

std::optional<ResourceData> FindResourceData(const char* name)
{
    auto it = registered().find(name);
    if (it != registered().end())
        return it->second;
#ifdef _WIN32
    HRSRC found = FindResourceA(nullptr, name, MAKEINTRESOURCEA(10)); // RT_RCDATA
    if (found != nullptr) {
        HGLOBAL loaded = LoadResource(nullptr, found);
        if (loaded != nullptr)
            return ResourceData{static_cast<const std::uint8_t*>(LockResource(loaded)),
                                static_cast<std::size_t>(SizeofResource(nullptr, found))};
    }
#endif
    return std::nullopt;
}
