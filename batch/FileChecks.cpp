#include "batch/FileChecks.h"

#include <base/FileNames.h>

#include <cerrno>
#include <cstdio>
#include <optional>

namespace batch {
namespace {

CheckedFile refused(Message why)
{
    CheckedFile checked;
    checked.failure = std::move(why);
    return checked;
}

} // namespace

CheckedFile OpenInput(const AnsiString& path, const FileNames& said, Work work)
{
    std::optional<crt::PathInfo> dropped = crt::pathInfo(path.c_str());
    if (dropped && !dropped->isDirectory && !dropped->isRegular)
        return refused({Reason::NotRegular, said, 0, work});
    CheckedFile checked;
    checked.input.reset(crt::fopen(path.c_str(), "rb"));
    if (!checked.input) {
        if (errno == ENOMEM) // no room for the stream's buffer
            return refused({Reason::OutOfMemory, said, 0, work});
        // What the streams say of a pipe or a device that the check above did not see.
        if (errno == EINVAL)
            return refused({Reason::NotRegular, said, 0, work});
        return refused({Reason::OpenFailed, said, errno});
    }
    std::optional<crt::OpenFileInfo> info = crt::openFileInfo(checked.input.get());
    if (!info)
        return refused({Reason::OpenFailed, said, errno});
    checked.entry.input = info->id;
    checked.length = info->length;
    return checked;
}

CheckedFile OpenStandardInput(std::uint64_t most, const FileNames& said, Work work)
{
    crt::SpoolFailure failed = crt::SpoolFailure::None;
    CheckedFile checked;
    checked.input.reset(crt::fspool(0, most, &failed));
    if (!checked.input) {
        if (errno == ENOMEM)
            return refused({Reason::OutOfMemory, said, 0, work});
        return refused(
            {failed == crt::SpoolFailure::Keep ? Reason::SpoolFailed : Reason::ReadFailed, said,
             errno});
    }
    checked.length = crt::fileLength(crt::fileno(checked.input.get()));
    if (checked.length < 0)
        return refused({Reason::ReadFailed, said, errno});
    return checked;
}

void CheckOutput(const AnsiString& outputPath, const FileNames& said, CheckedFile& checked,
                 Work work, const NameSeen* outputSeen)
{
    auto refuse = [&](Message why) {
        checked.failure = std::move(why);
        checked.input.reset();
    };
    // What the output's name leads to; a symbolic link, a folder or anything else is followed.
    std::optional<crt::PathInfo> existing;
    if (outputSeen != nullptr &&
        (outputSeen->info ? outputSeen->info->isRegular : outputSeen->error == ENOENT)) {
        existing = outputSeen->info;
        errno = outputSeen->error;
    } else {
        existing = crt::pathInfo(outputPath.c_str());
    }
    if (existing) {
        if (existing->isDirectory)
            return refuse({Reason::FolderAtOutput, said});
        if (existing->id == checked.entry.input)
            return refuse({Reason::ReplacesInput, said, 0, work});
        if (int refusal = crt::writeRefusal(outputPath.c_str()))
            return refuse(refusal == EACCES ? Message(Reason::ReadOnly, said)
                                            : Message(Reason::WriteFailed, said, refusal));
        checked.entry.existingOutput = existing->id;
    } else if (errno != ENOENT) {
        // A name too long for the file system, say: known now rather than after the decode.
        return refuse({Reason::WriteFailed, said, errno});
    }
    // The output's folder by its identity, so that two spellings of one folder meet.
    AnsiString folder = ExtractFilePath(outputPath);
    std::optional<crt::PathInfo> folderInfo =
        crt::pathInfo(folder.IsEmpty() ? "." : folder.c_str());
    if (!folderInfo)
        return refuse({Reason::WriteFailed, said, errno});
    checked.entry.output = OutputKey{folderInfo->id, ExtractFileName(outputPath).str()};
}

} // namespace batch
