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

#ifdef _WIN32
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

void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An icon group holds 6 bytes of header and 14 per image (the image's resource id in its last
// two); the file has 16 per image (the image's offset in its last four), then the images.
std::optional<std::vector<std::uint8_t>> iconFileFromGroup(const ResourceData& group)
{
    constexpr std::size_t kGroupEntry = 14;
    constexpr std::size_t kFileEntry = 16;
    if (group.size < 6)
        return std::nullopt;
    std::size_t count = group.data[4] | group.data[5] << 8;
    if (group.size < 6 + count * kGroupEntry)
        return std::nullopt;
    std::vector<std::uint8_t> file(group.data, group.data + 6);
    std::vector<ResourceData> images;
    std::uint32_t offset = static_cast<std::uint32_t>(6 + count * kFileEntry);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = group.data + 6 + i * kGroupEntry;
        unsigned id = entry[12] | entry[13] << 8;
        std::optional<ResourceData> image = nativeResource(MAKEINTRESOURCEA(id), RT_ICON);
        if (!image)
            return std::nullopt;
        file.insert(file.end(), entry, entry + 8);
        put(file, static_cast<std::uint32_t>(image->size), 4);
        put(file, offset, 4);
        offset += static_cast<std::uint32_t>(image->size);
        images.push_back(*image);
    }
    for (const ResourceData& image : images)
        file.insert(file.end(), image.data, image.data + image.size);
    return file;
}
#endif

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
    return nativeResource(name, RT_RCDATA);
#else
    return std::nullopt;
#endif
}

std::optional<std::vector<std::uint8_t>> LoadIconFile(const char* name)
{
    auto it = registered().find(name);
    if (it != registered().end())
        return std::vector<std::uint8_t>(it->second.data, it->second.data + it->second.size);
#ifdef _WIN32
    if (std::optional<ResourceData> group = nativeResource(name, RT_GROUP_ICON))
        return iconFileFromGroup(*group);
#endif
    return std::nullopt;
}
