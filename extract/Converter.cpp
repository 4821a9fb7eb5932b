#include "extract/Converter.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/SafeOutput.h"
#include "extract/WaveHeader.h"

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

// Why a decode that did not finish gives no output.
AnsiString decodeFailure(const DecodeResult& decoded, int readError, int writeError,
                         const FileNames& names)
{
    switch (decoded.end) {
    case DecodeEnd::Finished:
        break;
    case DecodeEnd::ReadFailed:
        return because("Cannot read", names.input, readError);
    case DecodeEnd::WriteFailed:
        return because("Cannot write", names.output, writeError);
    case DecodeEnd::InputEndedEarly:
        return "Cannot read " + names.input + ": the file got shorter while it was read";
    case DecodeEnd::OutputTooLarge:
        return "Skipped " + names.input + ": decodes to more than a WAV file can hold";
    }
    return AnsiString();
}

} // namespace

BatchResult Converter::ConvertFiles(const std::vector<AnsiString>& paths, BatchEvents& events)
{
    BatchResult batch;
    Written written;
    for (const AnsiString& path : paths) {
        FileResult result = convertFile(path, events, written);
        batch.Add(result);
        events.FileEnded(result);
    }
    return batch;
}

FileResult Converter::convertFile(const AnsiString& path, BatchEvents& events, Written& written)
{
    FileResult result;
    result.path = path;
    AnsiString outputPath = OutputName(path, options_.outputFolder);
    result.names = NamesOf(path, outputPath);
    const FileNames& names = result.names;
    events.FileStarted(names);
    auto fail = [&](AnsiString why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        return result;
    };

    auto writtenBefore = [&](auto same) -> const WrittenOutput* {
        for (const WrittenOutput& earlier : written)
            if (same(earlier))
                return &earlier;
        return nullptr;
    };
    auto alreadyWritten = [&](const WrittenOutput& earlier) {
        return "Skipped " + names.input + ": " + names.output + " was already written from " +
               earlier.from;
    };

    if (options_.keepExisting) {
        if (std::optional<crt::PathInfo> existing = crt::pathInfo(outputPath.c_str())) {
            auto sameFile = [&](const WrittenOutput& earlier) {
                return earlier.id == existing->id;
            };
            if (const WrittenOutput* earlier = writtenBefore(sameFile))
                return fail(alreadyWritten(*earlier));
            result.outcome = Outcome::Skipped;
            result.message = "Skipped " + names.input + ": " + names.output + " exists already";
            return result;
        }
    }
    CheckedFile checked = CheckFile(path, outputPath, names);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    auto sameKey = [&](const WrittenOutput& earlier) {
        return earlier.key.SameAs(checked.entry.output);
    };
    if (const WrittenOutput* earlier = writtenBefore(sameKey))
        return fail(alreadyWritten(*earlier));
    if (inUse_.Conflicts(checked.entry))
        return fail("Skipped " + names.input + ": the conversion in progress is using it");

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return fail(because("Cannot write", names.output, code));
    checked.entry.temporary = crt::fileIdentity(output.Stream());
    static const unsigned char reservation[kWaveHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output.Stream());

    DecodeResult decoded;
    {
        FilesInUse::Claim claim(inUse_, checked.entry);
        decoded = ExtractPcm(checked.input.get(), output.Stream(), checked.length, 0, 0, events);
    }
    AnsiString failure = decodeFailure(decoded, crt::errorCode(checked.input.get()),
                                       crt::errorCode(output.Stream()), names);
    checked.input.reset();
    if (!failure.IsEmpty())
        return fail(failure);

    WriteWaveHeader(output.Stream(), static_cast<std::uint32_t>(kWaveHeaderSize + decoded.samples));
    if (int code = output.Commit())
        return fail(because("Cannot write", names.output, code));
    std::optional<crt::PathInfo> committed = crt::pathInfo(outputPath.c_str());
    written.push_back({checked.entry.output,
                       committed ? std::optional(committed->id) : std::nullopt, names.input});
    if (decoded.readPastEnd)
        result.warning =
            names.input + ": the stream ends inside a token; the file may be cut short";
    return result;
}

} // namespace extract
