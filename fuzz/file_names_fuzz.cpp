// ChangeFileExt and ExtractFileName fed any bytes, in UTF-8 or in code page 932 and by the
// Windows or the POSIX rules (the first byte chooses): the output name ends in ".WAV" and differs
// from the path only in its last extension; the shown name is the part after the last separator.
// Characters are told apart here independently of the library: in code page 932 a byte 0x81-0x9F or
// 0xE0-0xFC opens a two-byte character, unless it is the path's last byte.
#include "FuzzCheck.h"

#include <base/CodePage.h>
#include <base/FileNames.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

bool opensPair(unsigned char byte, bool dbcs)
{
    return dbcs && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC));
}

bool windowsRules = false;

bool isSeparator(char c) { return c == '/' || (windowsRules && (c == '\\' || c == ':')); }

// The offsets at which characters start, and the path's length at the end.
std::vector<std::size_t> characterStarts(std::string_view path, bool dbcs)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < path.size();) {
        starts.push_back(i);
        i += opensPair(static_cast<unsigned char>(path[i]), dbcs) && i + 1 < path.size() ? 2 : 1;
    }
    starts.push_back(path.size());
    return starts;
}

// Whether any single-byte character of path[from, to) is c or a separator, as asked.
bool holds(std::string_view path, const std::vector<std::size_t>& starts, std::size_t from,
           std::size_t to, bool (*match)(char))
{
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        std::size_t at = starts[k];
        if (at >= from && at < to && starts[k + 1] == at + 1 && match(path[at]))
            return true;
    }
    return false;
}

bool isStart(const std::vector<std::size_t>& starts, std::size_t offset)
{
    for (std::size_t s : starts)
        if (s == offset)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool dbcs = (data[0] & 1) != 0;
    SetAnsiCodePage(dbcs ? 932 : 65001);
    windowsRules = (data[0] & 2) != 0;
    SetFileNameRules(windowsRules ? FileNameRules::Windows : FileNameRules::Posix);
    std::string_view path(reinterpret_cast<const char*>(data + 1), size - 1);
    AnsiString pathString(path);
    std::vector<std::size_t> starts = characterStarts(path, dbcs);
    auto dot = [](char c) { return c == '.'; };

    // The output name: the path less its last extension, then ".WAV".
    AnsiString output = ChangeFileExt(pathString, ".WAV");
    std::string_view out = output.view();
    FUZZ_CHECK(out.size() >= 4 && out.substr(out.size() - 4) == ".WAV", "no .WAV at the end");
    std::string_view stem = out.substr(0, out.size() - 4);
    FUZZ_CHECK(path.substr(0, stem.size()) == stem, "the output is not the path's prefix");
    FUZZ_CHECK(isStart(starts, stem.size()), "the cut is inside a character");
    std::string_view cut = path.substr(stem.size());
    FUZZ_CHECK(!holds(path, starts, stem.size(), path.size(), isSeparator),
               "what was cut holds a separator");
    if (!cut.empty()) {
        FUZZ_CHECK(cut.front() == '.', "what was cut is not an extension");
        // A trail byte before the cut is no separator, whatever its value.
        bool afterSeparator = stem.size() == 0 || (isStart(starts, stem.size() - 1) &&
                                                   isSeparator(path[stem.size() - 1]));
        FUZZ_CHECK(windowsRules || !afterSeparator,
                   "a leading full stop was taken for an extension");
        FUZZ_CHECK(!holds(path, starts, stem.size() + 1, path.size(), dot),
                   "more than the last extension was cut");
    }

    // The shown name: a suffix with no separator, and what stands before it is one.
    AnsiString shown = ExtractFileName(pathString);
    std::string_view name = shown.view();
    FUZZ_CHECK(name.size() <= path.size() && path.substr(path.size() - name.size()) == name,
               "the shown name is not the path's suffix");
    std::size_t nameAt = path.size() - name.size();
    FUZZ_CHECK(isStart(starts, nameAt), "the shown name starts inside a character");
    FUZZ_CHECK(!holds(path, starts, nameAt, path.size(), isSeparator),
               "the shown name holds a separator");
    FUZZ_CHECK(nameAt == 0 || (isStart(starts, nameAt - 1) && isSeparator(path[nameAt - 1])),
               "the shown name is not all that follows the last separator");
    // Under the POSIX rules the name's first character is never an extension's dot.
    std::size_t extensionFrom = windowsRules || nameAt == path.size() ? nameAt : nameAt + 1;
    if (cut.empty())
        FUZZ_CHECK(!holds(path, starts, extensionFrom, path.size(), dot),
                   "a file name with a full stop kept its extension");
    else
        FUZZ_CHECK(stem.size() >= nameAt, "an extension was cut from a folder name");

    // The folder part and the shown name make up the path.
    FUZZ_CHECK((ExtractFilePath(pathString) + shown).view() == path,
               "folder and name do not make up the path");
    return 0;
}
