#include "forms/Main.h"

#include "extract/SafeOutput.h"

#include <crt/files.h>

#include <io.h>
#include <shellapi.h>

#include <cerrno>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kHeaderSize = 44;
// The largest sample count whose RIFF size (36 + N) still fits the header's 32 bits.
constexpr std::uint64_t kMaxSamples = 0xFFFFFFFFull - kHeaderSize;

struct CloseInput {
    void operator()(crt::FILE* stream) const { crt::fclose(stream); }
};
using Input = std::unique_ptr<crt::FILE, CloseInput>;

AnsiString because(const AnsiString& what, const AnsiString& name, int code)
{
    return what + " " + name + ": " + crt::errorText(code);
}

std::optional<FilesInUse::OutputKey> outputKey(const AnsiString& outName)
{
    AnsiString folder = ExtractFilePath(outName);
    std::optional<crt::PathInfo> info = crt::pathInfo(folder.IsEmpty() ? "." : folder.c_str());
    if (!info)
        return std::nullopt;
    return FilesInUse::OutputKey{info->id, ExtractFileName(outName).str()};
}

AnsiString dropItem(HDROP drop, UINT index)
{
    UINT length = DragQueryFileA(drop, index, nullptr, 0);
    std::vector<char> path(static_cast<std::size_t>(length) + 1);
    UINT copied = DragQueryFileA(drop, index, path.data(), length + 1);
    return AnsiString(path.data(), copied);
}

} // namespace

void TForm1::WMDropFiles(TMessage& Message)
{
    HDROP drop = reinterpret_cast<HDROP>(Message.WParam);
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    UINT failed = 0;
    AnsiString lastError;
    for (UINT index = 0; index < count; ++index) {
        AnsiString error = ConvertFile(dropItem(drop, index));
        if (!error.IsEmpty()) {
            ++failed;
            lastError = error;
            L_Status->Caption = error;
        }
    }
    FailedFiles += static_cast<int>(failed);
    if (failed > 0 && count > 1) {
        AnsiString summary = "Done. " + AnsiString(std::to_string(failed)) + " of " +
                             AnsiString(std::to_string(count)) + " files failed";
        L_Status->Caption = failed == 1 ? summary + ": " + lastError : summary + ".";
    }
}

AnsiString TForm1::ConvertFile(const AnsiString& path)
{
    AnsiString outName = ChangeFileExt(path, ".WAV");
    AnsiString inShown = ExtractFileName(path);
    AnsiString outShown = ExtractFileName(outName);
    L_FileName->Caption = inShown;
    L_OutFile->Caption = outShown;

    std::optional<crt::PathInfo> dropped = crt::pathInfo(path.c_str());
    if (dropped && !dropped->isDirectory && !dropped->isRegular)
        return "Skipped " + inShown + ": not a regular file";
    Input input(crt::fopen(path.c_str(), "rb"));
    if (!input)
        return because("Cannot open", inShown, errno);

    FilesInUse::Entry entry;
    if (std::optional<crt::FileId> id = crt::fileIdentity(input.get()))
        entry.input = *id;
    else
        return because("Cannot open", inShown, errno);
    if (std::optional<crt::PathInfo> existing = crt::pathInfo(outName.c_str())) {
        if (existing->isDirectory)
            return "Cannot write " + outShown + ": a folder has that name";
        if (existing->id == entry.input)
            return "Skipped " + inShown + ": its output would replace it";
        if (!crt::isWritable(outName.c_str()))
            return "Cannot write " + outShown + ": the file is read-only";
        entry.existingOutput = existing->id;
    }
    entry.output = outputKey(outName);
    if (filesInUse_.Conflicts(entry))
        return "Skipped " + inShown + ": the conversion in progress is using it";

    long long length = filelength(crt::fileno(input.get()));
    if (length < 0)
        return because("Cannot read", inShown, errno);
    if (length == 0)
        return "Skipped " + inShown + ": the file is empty";
    if (length > 0xFFFFFFFFll)
        return "Skipped " + inShown + ": larger than 4 GB";

    SafeOutput output;
    if (int code = output.Create(outName))
        return because("Cannot write", outShown, code);
    entry.temporary = crt::fileIdentity(output.Stream());
    static const unsigned char reservation[kHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output.Stream());

    {
        FilesInUse::Claim claim(filesInUse_, entry);
        ExtractPcm(input.get(), output.Stream(), static_cast<std::uint32_t>(length), 0, 0);
    }
    int readError = crt::errorCode(input.get());
    int writeError = crt::errorCode(output.Stream());
    // A decode that ran to its end has read every byte of the length taken before; fewer
    // means the file was cut short meanwhile and the rest came from reads past its end.
    bool cutShort = crt::ftell(input.get()) < length;
    input.reset();
    if (readError != 0)
        return because("Cannot read", inShown, readError);
    if (writeError != 0)
        return because("Cannot write", outShown, writeError);
    if (cutShort)
        return "Cannot read " + inShown + ": the file got shorter while it was read";

    auto samples = static_cast<std::uint64_t>(crt::ftell(output.Stream())) - kHeaderSize;
    if (samples > kMaxSamples)
        return "Skipped " + inShown + ": decodes to more than a WAV file can hold";
    WriteWaveHeader(output.Stream(), static_cast<std::uint32_t>(kHeaderSize + samples));
    if (int code = output.Commit())
        return because("Cannot write", outShown, code);
    return AnsiString();
}
