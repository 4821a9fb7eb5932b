#include "vcl/Resources.h"

#include "NativeResources.h"

#include <map>
#include <string>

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
    return NativeResourceData(name);
}

std::optional<std::vector<std::uint8_t>> LoadIconFile(const char* name)
{
    auto it = registered().find(name);
    if (it != registered().end())
        return std::vector<std::uint8_t>(it->second.data, it->second.data + it->second.size);
    return NativeIconFile(name);
}
