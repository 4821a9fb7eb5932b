#include "extract/Converter.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/WaveHeader.h"

#include <base/FileNames.h>

#include <cerrno>
#include <new>

namespace extract {
namespace {

// A failure the system reported, or for the lack of memory, out of memory.
Message systemFailure(Reason reason, const FileNames& said, int code)
{
    return code == ENOMEM ? Message(Reason::OutOfMemory, said) : Message(reason, said, code);
}

// Why a decode that did not finish gives no output.
Message decodeFailure(const DecodeResult& decoded, int readError, int writeError,
                      const FileNames& said)
{
    switch (decoded.end) {
    case DecodeEnd::Finished:
        break;
    case DecodeEnd::ReadFailed:
        return {Reason::ReadFailed, said, readError};
    case DecodeEnd::WriteFailed:
        return {Reason::WriteFailed, said, writeError};
    case DecodeEnd::InputEndedEarly:
        return {Reason::GotShorter, said};
    case DecodeEnd::OutputTooLarge:
        return {Reason::DecodesTooLarge, said};
    }
    return {};
}

// The progress of a decode made twice: the first pass shows as the tenths 0 to 4, the second
// as 5 to 9, each once.
class TwoPasses : public DecodeObserver {
public:
    explicit TwoPasses(DecodeObserver& shown) : shown_(shown) {}
    void Second() { second_ = true; }
    void Group() override { shown_.Group(); }
    bool TellsGroups() const override { return shown_.TellsGroups(); }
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
    Batch run;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        FileResult result = convertFile(paths[i], events, run, i + 1 == paths.size());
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

FileResult Converter::convertFile(const AnsiString& path, BatchEvents& events, Batch& batch,
                                  bool last)
{
    FileResult result;
    result.path = path;
    // Named after what it opens: on Windows "x.snd." is x.snd, whose output is x.WAV.
    AnsiString opened = PathAsOpened(path);
    AnsiString outputPath = OutputName(opened, options_.outputFolder);
    result.names = NamesOf(opened, outputPath);
    const FileNames said = this->said(path, outputPath, result.names);
    events.FileStarted(result.names);
    try {
        convert(result, opened, outputPath, said, events, batch);
    } catch (const std::bad_alloc&) {
        // Whatever the file held is freed by now; the next file may fit.
        result.outcome = Outcome::Failed;
        result.message = {Reason::OutOfMemory, said};
        result.warning = AnsiString();
    }
    // The folders' new names reach the disk before the batch is told done; should that fail,
    // its outputs may not outlast a power cut, and the last file says so.
    if (last) {
        int code = batch.flushes.Flush();
        if (code != 0 && result.outcome != Outcome::Failed) {
            result.outcome = Outcome::Failed;
            result.message = {Reason::WriteFailed, said, code};
            result.warning = AnsiString();
        }
    }
    return result;
}

void Converter::convert(FileResult& result, const AnsiString& opened, const AnsiString& outputPath,
                        const FileNames& said, BatchEvents& events, Batch& batch)
{
    auto fail = [&](Message why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        result.warning = AnsiString();
    };
    auto cannotWrite = [&](int code) { fail(systemFailure(Reason::WriteFailed, said, code)); };
    auto alreadyWritten = [&](const AnsiString& from) {
        fail({Reason::AlreadyWritten, said, from});
    };
    auto keep = [&] {
        result.outcome = Outcome::Kept;
        result.message = {Reason::Kept, said};
    };
    // A folder at the output name, or reached through a symbolic link there, is no output to
    // keep: nothing would be written.
    auto folderThere = [&] {
        std::optional<crt::PathInfo> there = crt::pathInfo(outputPath.c_str());
        return there && there->isDirectory;
    };
    // The input of an output of this batch that a rename onto the output name would replace
    // now (there: what has the name, a symbolic link not followed); or, with a claim, of one
    // that a drop handled during the conversion wrote.
    auto writtenAtOutput = [&](const FilesInUse::Claim* claim,
                               std::optional<crt::PathInfo> there) -> const AnsiString* {
        if (!there)
            return nullptr;
        if (auto earlier = batch.written.find(there->id); earlier != batch.written.end())
            return &earlier->second;
        return claim != nullptr ? claim->WrittenMeanwhile(there->id) : nullptr;
    };

    // One look at the output's name serves the checks before the decode.
    NameSeen seen;
    seen.info = crt::linkInfo(outputPath.c_str());
    seen.error = seen.info ? 0 : errno;
    if (const AnsiString* from = writtenAtOutput(nullptr, seen.info))
        return alreadyWritten(*from);
    if (options_.keepExisting && seen.info && !folderThere())
        return keep();
    CheckedFile checked = CheckFile(opened, outputPath, said, &seen);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    if (inUse_.Conflicts(checked.entry))
        return fail({Reason::InUse, said});

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return cannotWrite(code);
    checked.entry.temporary = output.Identity();
    crt::fwhilewaiting(
        output.Stream(),
        {[](void* shown) { static_cast<BatchEvents*>(shown)->WaitingForDisk(); }, &events});
    static const unsigned char reservation[kWaveHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output.Stream());

    {
        FilesInUse::Claim claim(inUse_, checked.entry);
        DecodeResult decoded = ExtractPcm(checked.input.get(), output.Stream(), checked.length, 0,
                                          events, kMaxWaveSamples, &batch.decoding);
        Message failure = decodeFailure(decoded, crt::errorCode(checked.input.get()),
                                        crt::errorCode(output.Stream()), said);
        checked.input.reset();
        if (!failure.IsEmpty())
            return fail(failure);
        WriteWaveHeader(output.Stream(), decoded.samples);
        if (decoded.readPastEnd)
            result.warning = CutStreamWarning(said);

        // A drop handled meanwhile may have written a file that this name reaches too.
        if (const AnsiString* from = writtenAtOutput(&claim, crt::linkInfo(outputPath.c_str())))
            return alreadyWritten(*from);

        int code = output.Commit({.replace = !options_.keepExisting, .flushes = &batch.flushes});
        if (code == EEXIST && options_.keepExisting) {
            // Something came to have the output's name during the conversion.
            if (folderThere())
                return fail({Reason::FolderAtOutput, said});
            result.warning = AnsiString();
            return keep();
        }
        if (code == SafeOutput::kTargetReadOnly)
            return fail({Reason::ReadOnly, said});
        if (code != 0)
            return cannotWrite(code);
    }
    if (std::optional<crt::FileId> committed = output.Committed()) {
        inUse_.Written(*committed, said.input);
        batch.written.emplace(*committed, said.input);
    }
}

FileResult Converter::ConvertToStream(const std::optional<AnsiString>& path, crt::FILE* output,
                                      BatchEvents& events)
{
    FileResult result;
    FileNames said = NameStreamRun(path, options_.pathsInMessages, result);
    events.FileStarted(result.names);
    try {
        convertToStream(path, result, said, output, events);
    } catch (const std::bad_alloc&) {
        // What reached the output stays there; the result says the file failed.
        result.outcome = Outcome::Failed;
        result.message = {Reason::OutOfMemory, said};
        result.warning = AnsiString();
    }
    events.FileEnded(result);
    return result;
}

void Converter::convertToStream(const std::optional<AnsiString>& path, FileResult& result,
                                const FileNames& said, crt::FILE* output, BatchEvents& events)
{
    auto fail = [&](Message why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        result.warning = AnsiString();
    };
    InputStream input;
    std::uint32_t length = 0;
    if (path) {
        CheckedFile checked = CheckInput(PathAsOpened(*path), said);
        if (!checked.failure.IsEmpty())
            return fail(checked.failure);
        input = std::move(checked.input);
        length = checked.length;
    } else {
        // One byte more than a stream may have, to tell that it has more.
        input.reset(crt::freadall(0, 0x100000000ull));
        if (!input)
            return fail(systemFailure(Reason::ReadFailed, said, errno));
        auto got = static_cast<std::int64_t>(crt::fbuffered(input.get()).size());
        Message failure = CheckContent(input.get(), got, said, false);
        if (!failure.IsEmpty())
            return fail(failure);
        length = static_cast<std::uint32_t>(got);
    }

    // The first pass counts the samples; a file that changes meanwhile shows in the second.
    TwoPasses progress(events);
    std::unique_ptr<crt::FILE, CloseStream> counter(crt::fdiscard());
    if (!counter)
        return fail(systemFailure(Reason::ConvertFailed, said, errno));
    DecodeResult counted = ExtractPcm(input.get(), counter.get(), length, 0, progress);
    if (Message failure = decodeFailure(counted, crt::errorCode(input.get()), 0, said);
        !failure.IsEmpty())
        return fail(failure);

    WaveHeaderBytes header = WaveHeader(counted.samples);
    crt::fwrite(header.data(), header.size(), 1, output);
    progress.Second();
    DecodeResult decoded = ExtractPcm(input.get(), output, length, 0, progress, counted.samples);
    crt::fflush(output);
    bool changed = decoded.end == DecodeEnd::OutputTooLarge ||
                   (decoded.end == DecodeEnd::Finished && decoded.samples != counted.samples);
    if (changed && !crt::ferror(output))
        return fail({Reason::Changed, said});
    if (Message failure =
            decodeFailure(decoded, crt::errorCode(input.get()), crt::errorCode(output), said);
        !failure.IsEmpty())
        return fail(failure);
    if (crt::ferror(output))
        return fail({Reason::WriteFailed, said, crt::errorCode(output)});
    if (decoded.readPastEnd)
        result.warning = CutStreamWarning(said);
}

} // namespace extract
