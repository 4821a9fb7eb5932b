#include "extract/Converter.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/WaveHeader.h"

#include <cerrno>
#include <new>

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

AnsiString outOfMemory(const FileNames& names)
{
    return "Cannot convert " + names.input + ": out of memory";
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
    Batch run;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        FileResult result = convertFile(paths[i], events, run);
        // The folders' new names reach the disk before the batch is told done; should that
        // fail, its outputs may not outlast a power cut, and the last file says so.
        if (i + 1 == paths.size()) {
            int code = run.flushes.Flush();
            if (code != 0 && result.outcome != Outcome::Failed) {
                result.outcome = Outcome::Failed;
                result.message = because("Cannot write", result.names.output, code);
                result.warning = AnsiString();
            }
        }
        batch.Add(result);
        events.FileEnded(result);
    }
    return batch;
}

FileResult Converter::convertFile(const AnsiString& path, BatchEvents& events, Batch& batch)
{
    FileResult result;
    result.path = path;
    AnsiString outputPath = OutputName(path, options_.outputFolder);
    result.names = NamesOf(path, outputPath);
    events.FileStarted(result.names);
    try {
        convert(result, outputPath, events, batch);
    } catch (const std::bad_alloc&) {
        // Whatever the file held is freed by now; the next file may fit.
        result.outcome = Outcome::Failed;
        result.message = outOfMemory(result.names);
        result.warning = AnsiString();
    }
    return result;
}

void Converter::convert(FileResult& result, const AnsiString& outputPath, BatchEvents& events,
                        Batch& batch)
{
    const FileNames& names = result.names;
    auto fail = [&](AnsiString why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        result.warning = AnsiString();
    };
    auto cannotWrite = [&](int code) {
        fail(code == ENOMEM ? outOfMemory(names) : because("Cannot write", names.output, code));
    };
    auto alreadyWritten = [&](const AnsiString& from) {
        fail("Skipped " + names.input + ": " + names.output + " was already written from " + from);
    };
    auto keep = [&] {
        result.outcome = Outcome::Skipped;
        result.message = "Skipped " + names.input + ": " + names.output + " exists already";
    };
    // The input of an output of this batch that a rename onto the output name would replace
    // now, a symbolic link not followed; or, with a claim, of one that a drop handled during the
    // conversion wrote.
    auto writtenAtOutput = [&](const FilesInUse::Claim* claim) -> const AnsiString* {
        std::optional<crt::PathInfo> there = crt::linkInfo(outputPath.c_str());
        if (!there)
            return nullptr;
        if (auto earlier = batch.written.find(there->id); earlier != batch.written.end())
            return &earlier->second;
        return claim != nullptr ? claim->WrittenMeanwhile(there->id) : nullptr;
    };

    if (const AnsiString* from = writtenAtOutput(nullptr))
        return alreadyWritten(*from);
    if (options_.keepExisting && crt::linkInfo(outputPath.c_str()))
        return keep();
    CheckedFile checked = CheckFile(result.path, outputPath, names);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    if (inUse_.Conflicts(checked.entry))
        return fail("Skipped " + names.input + ": the conversion in progress is using it");

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return cannotWrite(code);
    checked.entry.temporary = crt::fileIdentity(output.Stream());
    static const unsigned char reservation[kWaveHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output.Stream());

    {
        FilesInUse::Claim claim(inUse_, checked.entry);
        DecodeResult decoded =
            ExtractPcm(checked.input.get(), output.Stream(), checked.length, 0, 0, events);
        AnsiString failure = decodeFailure(decoded, crt::errorCode(checked.input.get()),
                                           crt::errorCode(output.Stream()), names);
        checked.input.reset();
        if (!failure.IsEmpty())
            return fail(failure);
        WriteWaveHeader(output.Stream(),
                        static_cast<std::uint32_t>(kWaveHeaderSize + decoded.samples));
        if (decoded.readPastEnd)
            result.warning =
                names.input + ": the stream ends inside a token; the file may be cut short";

        // A drop handled meanwhile may have written a file that this name reaches too.
        if (const AnsiString* from = writtenAtOutput(&claim))
            return alreadyWritten(*from);

        int code = output.Commit({.replace = !options_.keepExisting, .flushes = &batch.flushes});
        if (code == EEXIST && options_.keepExisting) {
            std::optional<crt::PathInfo> there = crt::linkInfo(outputPath.c_str());
            if (there && there->isDirectory)
                return fail("Cannot write " + names.output + ": a folder has that name");
            result.warning = AnsiString();
            return keep();
        }
        if (code == SafeOutput::kTargetReadOnly)
            return fail("Cannot write " + names.output + ": the file is read-only");
        if (code != 0)
            return cannotWrite(code);
    }
    if (std::optional<crt::FileId> committed = output.Committed()) {
        inUse_.Written(*committed, names.input);
        batch.written.emplace(*committed, names.input);
    }
}

} // namespace extract
