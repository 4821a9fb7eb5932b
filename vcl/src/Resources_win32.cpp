#include "NativeResources.h"

#include "vcl/IconFile.h"

#include <windows.h>

namespace {

std::optional<ResourceData> nativeResource(LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResourceA(nullptr, name, type);
    if (found == nullptr)
        return std::nullopt;
    HGLOBAL loaded = LoadResource(nullptr, found);
    if (loaded == nullptr)
        return std::nullopt;
    return ResourceData{static_cast<const std::uint8_t*>(LockResource(loaded)),
                        static_cast<std::size_t>(SizeofResource(nullptr, found))};
}

} // namespace

std::optional<ResourceData> NativeResourceData(const char* name)
{
    return nativeResource(name, RT_RCDATA);
}

std::optional<std::vector<std::uint8_t>> NativeIconFile(const char* name)
{
    std::optional<ResourceData> group = nativeResource(name, RT_GROUP_ICON);
    if (!group)
        return std::nullopt;
    return IconFileFromGroup(
        {group->data, group->size}, [](unsigned id) -> std::optional<IconBytes> {
            std::optional<ResourceData> image = nativeResource(MAKEINTRESOURCEA(id), RT_ICON);
            if (!image)
                return std::nullopt;
            return IconBytes(image->data, image->size);
        });
}
