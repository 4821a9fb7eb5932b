#include "extract/FileChecks.h"

#include <base/FileNames.h>

#include <cerrno>
#include <optional>

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

CheckedFile refused(AnsiString why)
{
    CheckedFile checked;
    checked.failure = std::move(why);
    return checked;
}

} // namespace

CheckedFile CheckFile(const AnsiString& path, const AnsiString& outputPath, const FileNames& names)
{
    std::optional<crt::PathInfo> dropped = crt::pathInfo(path.c_str());
    if (dropped && !dropped->isDirectory && !dropped->isRegular)
        return refused("Skipped " + names.input + ": not a regular file");
    CheckedFile checked;
    checked.input.reset(crt::fopen(path.c_str(), "rb"));
    if (!checked.input && errno == ENOMEM) // no room for the stream's buffer
        return refused("Cannot convert " + names.input + ": out of memory");
    if (!checked.input)
        return refused(because("Cannot open", names.input, errno));
    std::optional<crt::FileId> id = crt::fileIdentity(checked.input.get());
    if (!id)
        return refused(because("Cannot open", names.input, errno));
    checked.entry.input = *id;

    if (std::optional<crt::PathInfo> existing = crt::pathInfo(outputPath.c_str())) {
        if (existing->isDirectory)
            return refused("Cannot write " + names.output + ": a folder has that name");
        if (existing->id == checked.entry.input)
            return refused("Skipped " + names.input + ": its output would replace it");
        if (int refusal = crt::writeRefusal(outputPath.c_str()))
            return refused(refusal == EACCES
                               ? "Cannot write " + names.output + ": the file is read-only"
                               : because("Cannot write", names.output, refusal));
        checked.entry.existingOutput = existing->id;
    } else if (errno != ENOENT) {
        // A name too long for the file system, say: known now rather than after the decode.
        return refused(because("Cannot write", names.output, errno));
    }
    // The output's folder by its identity, so that two spellings of one folder meet.
    AnsiString folder = ExtractFilePath(outputPath);
    std::optional<crt::PathInfo> folderInfo =
        crt::pathInfo(folder.IsEmpty() ? "." : folder.c_str());
    if (!folderInfo)
        return refused(because("Cannot write", names.output, errno));
    checked.entry.output = OutputKey{folderInfo->id, ExtractFileName(outputPath).str()};

    std::int64_t length = crt::fileLength(crt::fileno(checked.input.get()));
    if (length < 0)
        return refused(because("Cannot read", names.input, errno));
    if (length == 0)
        return refused("Skipped " + names.input + ": the file is empty");
    if (length > 0xFFFFFFFFll)
        return refused("Skipped " + names.input + ": larger than 4 GB");
    checked.length = static_cast<std::uint32_t>(length);
    return checked;
}

} // namespace extract
