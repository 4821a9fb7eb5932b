#include "extract/Converter.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/SafeOutput.h"
#include "extract/WaveHeader.h"

#include <base/FileNames.h>

#include <cerrno>

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

// Why a decode that did not finish gives no output.
AnsiString decodeFailure(const DecodeResult& decoded, int readError, int writeError,
                         const FileNames& said)
{
    switch (decoded.end) {
    case DecodeEnd::Finished:
        break;
    case DecodeEnd::ReadFailed:
        return because("Cannot read", said.input, readError);
    case DecodeEnd::WriteFailed:
        return because("Cannot write", said.output, writeError);
    case DecodeEnd::InputEndedEarly:
        return "Cannot read " + said.input + ": the file got shorter while it was read";
    case DecodeEnd::OutputTooLarge:
        return "Cannot convert " + said.input + ": it decodes to more than a WAV file can hold";
    }
    return AnsiString();
}

AnsiString cutWarning(const FileNames& said)
{
    return said.input + ": the stream ends inside a token; the file may be cut short";
}

// The progress of a decode made twice: the first pass shows as the tenths 0 to 4, the second
// as 5 to 9, each once.
class TwoPasses : public DecodeObserver {
public:
    explicit TwoPasses(DecodeObserver& shown) : shown_(shown) {}
    void Second() { second_ = true; }
    void Group() override { shown_.Group(); }
    void Tenth(int tenth) override
    {
        int value = (second_ ? 5 : 0) + tenth / 2;
        if (value != last_)
            shown_.Tenth(last_ = value);
    }

private:
    DecodeObserver& shown_;
    bool second_ = false;
    int last_ = -1;
};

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

FileNames Converter::said(const AnsiString& inputPath, const AnsiString& outputPath,
                          const FileNames& names) const
{
    return options_.pathsInMessages ? PathsOf(inputPath, outputPath) : names;
}

FileResult Converter::convertFile(const AnsiString& path, BatchEvents& events, Written& written)
{
    FileResult result;
    result.path = path;
    // Named after what it opens: on Windows "x.snd." is x.snd, whose output is x.WAV.
    AnsiString opened = PathAsOpened(path);
    AnsiString outputPath = OutputName(opened, options_.outputFolder);
    result.names = NamesOf(opened, outputPath);
    const FileNames& names = result.names;
    const FileNames said = this->said(path, outputPath, names);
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
        return "Cannot convert " + said.input + ": " + said.output + " was already written from " +
               earlier.from;
    };

    if (options_.keepExisting) {
        // A folder of the output's name is no output to keep: nothing would be written.
        std::optional<crt::PathInfo> existing = crt::pathInfo(outputPath.c_str());
        if (existing && !existing->isDirectory) {
            auto sameFile = [&](const WrittenOutput& earlier) {
                return earlier.id == existing->id;
            };
            if (const WrittenOutput* earlier = writtenBefore(sameFile))
                return fail(alreadyWritten(*earlier));
            result.outcome = Outcome::Kept;
            result.message = "Skipped " + said.input + ": " + said.output + " exists already";
            return result;
        }
    }
    CheckedFile checked = CheckFile(opened, outputPath, said);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    auto sameKey = [&](const WrittenOutput& earlier) {
        return earlier.key.SameAs(checked.entry.output);
    };
    if (const WrittenOutput* earlier = writtenBefore(sameKey))
        return fail(alreadyWritten(*earlier));
    if (inUse_.Conflicts(checked.entry))
        return fail("Cannot convert " + said.input + ": the conversion in progress is using it");

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return fail(because("Cannot write", said.output, code));
    checked.entry.temporary = crt::fileIdentity(output.Stream());
    static const unsigned char reservation[kWaveHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output.Stream());

    DecodeResult decoded;
    {
        FilesInUse::Claim claim(inUse_, checked.entry);
        decoded = ExtractPcm(checked.input.get(), output.Stream(), checked.length, 0, 0, events);
    }
    AnsiString failure = decodeFailure(decoded, crt::errorCode(checked.input.get()),
                                       crt::errorCode(output.Stream()), said);
    checked.input.reset();
    if (!failure.IsEmpty())
        return fail(failure);

    WriteWaveHeader(output.Stream(), decoded.samples);
    if (int code = output.Commit())
        return fail(because("Cannot write", said.output, code));
    std::optional<crt::PathInfo> committed = crt::pathInfo(outputPath.c_str());
    written.push_back({checked.entry.output,
                       committed ? std::optional(committed->id) : std::nullopt, said.input});
    if (decoded.readPastEnd)
        result.warning = cutWarning(said);
    return result;
}

FileResult Converter::ConvertToStream(const std::optional<AnsiString>& path, crt::FILE* output,
                                      BatchEvents& events)
{
    FileResult result = convertToStream(path, output, events);
    events.FileEnded(result);
    return result;
}

FileResult Converter::convertToStream(const std::optional<AnsiString>& path, crt::FILE* output,
                                      BatchEvents& events)
{
    FileResult result;
    InputStream input;
    std::uint32_t length = 0;
    FileNames said;
    auto fail = [&](AnsiString why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        return result;
    };
    if (path) {
        result.path = *path;
        AnsiString opened = PathAsOpened(*path);
        result.names = {NamesOf(opened, AnsiString()).input, kStandardOutputName};
        said = {options_.pathsInMessages ? PathsOf(*path, AnsiString()).input : result.names.input,
                kStandardOutputName};
        events.FileStarted(result.names);
        CheckedFile checked = CheckInput(opened, said.input);
        if (!checked.failure.IsEmpty())
            return fail(checked.failure);
        input = std::move(checked.input);
        length = checked.length;
    } else {
        result.names = said = {kStandardInputName, kStandardOutputName};
        events.FileStarted(result.names);
        // One byte more than a stream may have, to tell that it has more.
        input.reset(crt::freadall(0, 0x100000000ull));
        if (!input)
            return fail(because("Cannot read", said.input, errno));
        auto got = static_cast<std::int64_t>(crt::fbuffered(input.get()).size());
        AnsiString failure = CheckContent(input.get(), got, said.input, false);
        if (!failure.IsEmpty())
            return fail(failure);
        length = static_cast<std::uint32_t>(got);
    }

    // The first pass counts the samples; a file that changes meanwhile shows in the second.
    TwoPasses progress(events);
    std::unique_ptr<crt::FILE, CloseStream> counter(crt::fdiscard());
    if (!counter)
        return fail(because("Cannot convert", said.input, errno));
    DecodeResult counted = ExtractPcm(input.get(), counter.get(), length, 0, 0, progress);
    if (AnsiString failure = decodeFailure(counted, crt::errorCode(input.get()), 0, said);
        !failure.IsEmpty())
        return fail(failure);

    WaveHeaderBytes header = WaveHeader(counted.samples);
    crt::fwrite(header.data(), header.size(), 1, output);
    progress.Second();
    DecodeResult decoded = ExtractPcm(input.get(), output, length, 0, 0, progress, counted.samples);
    crt::fflush(output);
    bool changed = decoded.end == DecodeEnd::OutputTooLarge ||
                   (decoded.end == DecodeEnd::Finished && decoded.samples != counted.samples);
    if (changed && !crt::ferror(output))
        return fail("Cannot read " + said.input + ": the file changed while it was read");
    if (AnsiString failure =
            decodeFailure(decoded, crt::errorCode(input.get()), crt::errorCode(output), said);
        !failure.IsEmpty())
        return fail(failure);
    if (crt::ferror(output))
        return fail(because("Cannot write", said.output, crt::errorCode(output)));
    if (decoded.readPastEnd)
        result.warning = cutWarning(said);
    return result;
}

} // namespace extract
