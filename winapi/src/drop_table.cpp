#include "winapi/drop_table.h"

#include <shellapi.h>

#include <cstring>
#include <map>

namespace winapi {
namespace {

// Handles count up from 1 and are never reused, so a stale handle finds nothing.
struct Table {
    std::map<std::uintptr_t, std::vector<std::string>> drops;
    std::uintptr_t next = 1;
};

Table& table()
{
    static Table instance;
    return instance;
}

} // namespace

HDROP registerDrop(std::vector<std::string> paths)
{
    Table& t = table();
    std::uintptr_t key = t.next++;
    t.drops.emplace(key, std::move(paths));
    return reinterpret_cast<HDROP>(key);
}

const std::vector<std::string>* dropPaths(HDROP drop)
{
    Table& t = table();
    auto it = t.drops.find(reinterpret_cast<std::uintptr_t>(drop));
    return it == t.drops.end() ? nullptr : &it->second;
}

void releaseDrop(HDROP drop) { table().drops.erase(reinterpret_cast<std::uintptr_t>(drop)); }

std::size_t liveDropCount() { return table().drops.size(); }

} // namespace winapi

UINT DragQueryFileA(HDROP drop, UINT index, LPSTR buffer, UINT size)
{
    const std::vector<std::string>* paths = winapi::dropPaths(drop);
    if (paths == nullptr)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(paths->size());
    if (index >= paths->size())
        return 0;
    const std::string& path = (*paths)[index];
    if (buffer == nullptr)
        return static_cast<UINT>(path.size());
    if (size == 0)
        return 0;
    std::size_t copied = path.size() < size ? path.size() : size - 1;
    std::memcpy(buffer, path.data(), copied);
    buffer[copied] = '\0';
    return static_cast<UINT>(copied);
}

void DragFinish(HDROP drop) { winapi::releaseDrop(drop); }
