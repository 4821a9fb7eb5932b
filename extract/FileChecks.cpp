#include "extract/FileChecks.h"

#include <base/FileNames.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace extract {
namespace {

CheckedFile refused(Message why)
{
    CheckedFile checked;
    checked.failure = std::move(why);
    return checked;
}

// A RIFF file of form WAVE: "RIFF", its size, "WAVE".
bool isWaveFile(crt::FILE* input)
{
    unsigned char head[12];
    std::size_t got = 0;
    for (int c; got < sizeof head && (c = crt::fgetc(input)) >= 0; ++got)
        head[got] = static_cast<unsigned char>(c);
    return got == sizeof head && std::memcmp(head, "RIFF", 4) == 0 &&
           std::memcmp(head + 8, "WAVE", 4) == 0;
}

} // namespace

Message CheckContent(crt::FILE* input, std::int64_t length, const FileNames& said, bool isFile)
{
    if (length > 0xFFFFFFFFll)
        return {Reason::TooLarge, said};
    bool wave = isWaveFile(input);
    bool holdsBytes = crt::ftell(input) > 0;
    int readError = crt::errorCode(input);
    crt::fseek(input, 0, SEEK_SET);
    if (readError != 0)
        return {Reason::ReadFailed, said, readError};
    if (length == 0)
        return {holdsBytes ? Reason::UnknownLength
                           : (isFile ? Reason::EmptyFile : Reason::EmptyInput),
                said};
    if (wave)
        return {Reason::WaveFile, said};
    return {};
}

namespace {

// The input opened, and its length as the open file tells it.
CheckedFile openInput(const AnsiString& path, const FileNames& said, Work work,
                      std::int64_t& length)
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
    length = info->length;
    return checked;
}

} // namespace

CheckedFile OpenInput(const AnsiString& path, const FileNames& said, Work work)
{
    std::int64_t length = 0;
    return openInput(path, said, work, length);
}

CheckedFile CheckInput(const AnsiString& path, const FileNames& said)
{
    std::int64_t length = 0;
    CheckedFile checked = openInput(path, said, Work::Convert, length);
    if (!checked.failure.IsEmpty())
        return checked;
    if (!crt::lengthIsKnown(crt::fileno(checked.input.get())))
        return refused({Reason::UnknownLength, said});
    Message failure = CheckContent(checked.input.get(), length, said, true);
    if (!failure.IsEmpty())
        return refused(failure);
    checked.length = static_cast<std::uint32_t>(length);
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

CheckedFile CheckFile(const AnsiString& path, const AnsiString& outputPath, const FileNames& said,
                      const NameSeen* outputSeen)
{
    CheckedFile checked = CheckInput(path, said);
    if (checked.failure.IsEmpty())
        CheckOutput(outputPath, said, checked, Work::Convert, outputSeen);
    return checked;
}

} // namespace extract
