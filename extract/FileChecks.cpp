#include "extract/FileChecks.h"

#include <base/FileNames.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

AnsiString cannotConvert(const AnsiString& name, const char* why)
{
    return "Cannot convert " + name + ": " + why;
}

CheckedFile refused(AnsiString why)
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

constexpr const char* kNoLength = "not a file with a known length";

} // namespace

AnsiString CheckContent(crt::FILE* input, std::int64_t length, const AnsiString& saidInput,
                        bool isFile)
{
    if (length > 0xFFFFFFFFll)
        return cannotConvert(saidInput, "larger than 4 GB");
    bool wave = isWaveFile(input);
    bool holdsBytes = crt::ftell(input) > 0;
    int readError = crt::errorCode(input);
    crt::fseek(input, 0, SEEK_SET);
    if (readError != 0)
        return because("Cannot read", saidInput, readError);
    if (length == 0)
        return holdsBytes ? cannotConvert(saidInput, kNoLength)
                          : cannotConvert(saidInput, isFile ? "the file is empty" : "it is empty");
    if (wave)
        return saidInput + " is a WAV file already";
    return AnsiString();
}

CheckedFile CheckInput(const AnsiString& path, const AnsiString& saidInput)
{
    std::optional<crt::PathInfo> dropped = crt::pathInfo(path.c_str());
    if (dropped && !dropped->isDirectory && !dropped->isRegular)
        return refused(cannotConvert(saidInput, "not a regular file"));
    CheckedFile checked;
    checked.input.reset(crt::fopen(path.c_str(), "rb"));
    if (!checked.input) {
        if (errno == ENOMEM) // no room for the stream's buffer
            return refused(cannotConvert(saidInput, "out of memory"));
        // What the streams say of a pipe or a device that the check above did not see.
        if (errno == EINVAL)
            return refused(cannotConvert(saidInput, "not a regular file"));
        return refused(because("Cannot open", saidInput, errno));
    }
    std::optional<crt::OpenFileInfo> info = crt::openFileInfo(checked.input.get());
    if (!info)
        return refused(because("Cannot open", saidInput, errno));
    checked.entry.input = info->id;
    std::int64_t length = info->length;
    if (!crt::lengthIsKnown(crt::fileno(checked.input.get())))
        return refused(cannotConvert(saidInput, kNoLength));
    AnsiString failure = CheckContent(checked.input.get(), length, saidInput, true);
    if (!failure.IsEmpty())
        return refused(failure);
    checked.length = static_cast<std::uint32_t>(length);
    return checked;
}

CheckedFile CheckFile(const AnsiString& path, const AnsiString& outputPath, const FileNames& said,
                      const NameSeen* outputSeen)
{
    CheckedFile checked = CheckInput(path, said.input);
    if (!checked.failure.IsEmpty())
        return checked;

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
            return refused("Cannot write " + said.output + ": a folder has that name");
        if (existing->id == checked.entry.input)
            return refused(cannotConvert(said.input, "its output would replace it"));
        if (int refusal = crt::writeRefusal(outputPath.c_str()))
            return refused(refusal == EACCES
                               ? "Cannot write " + said.output + ": the file is read-only"
                               : because("Cannot write", said.output, refusal));
        checked.entry.existingOutput = existing->id;
    } else if (errno != ENOENT) {
        // A name too long for the file system, say: known now rather than after the decode.
        return refused(because("Cannot write", said.output, errno));
    }
    // The output's folder by its identity, so that two spellings of one folder meet.
    AnsiString folder = ExtractFilePath(outputPath);
    std::optional<crt::PathInfo> folderInfo =
        crt::pathInfo(folder.IsEmpty() ? "." : folder.c_str());
    if (!folderInfo)
        return refused(because("Cannot write", said.output, errno));
    checked.entry.output = OutputKey{folderInfo->id, ExtractFileName(outputPath).str()};
    return checked;
}

} // namespace extract
