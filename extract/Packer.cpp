#include "extract/Packer.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/SafeOutput.h"
#include "extract/SampleSource.h"
#include "extract/SoundFile.h"
#include "extract/StreamPacker.h"
#include "extract/WaveHeader.h"

#include <base/FileNames.h>
#include <base/Printable.h>

#include <cerrno>
#include <new>
#include <string>

namespace extract {
namespace {

AnsiString because(const char* what, const AnsiString& name, int code)
{
    return AnsiString(what) + " " + name + ": " + crt::errorText(code);
}

// Tells each new tenth of the input's frames once, in rising order, as the decoder tells its
// input's.
class Progress {
public:
    Progress(BatchEvents& events, std::int64_t frames) : events_(events), frames_(frames) {}
    void At(std::uint64_t read)
    {
        events_.Group();
        int tenth = 0;
        if (frames_ > 0)
            tenth = static_cast<int>(
                std::min<std::uint64_t>(read * 10 / static_cast<std::uint64_t>(frames_), 9));
        if (tenth > shown_)
            events_.Tenth(shown_ = tenth);
    }

private:
    BatchEvents& events_;
    std::int64_t frames_;
    int shown_ = -1;
};

// Reads the sound and packs its samples into sink, filling in the result's note and warning;
// the failure, or empty. input: the stream the sound is read from, where it is one of ours;
// names: the files as the messages name them.
AnsiString packSound(SoundFile& sound, const crt::FILE* input, bool dither,
                     const StreamPacker::Sink& sink, BatchEvents& events, const FileNames& names,
                     FileResult& result)
{
    const SoundFormat& format = sound.Format();
    SampleSource source(sound, dither);
    if (!source.Exact())
        result.note = names.input + ": converted from " + Printable(format.Description());

    StreamPacker packer(sink);
    Progress progress(events, format.frames);
    progress.At(0);
    std::vector<std::uint8_t> samples;
    while (source.Next(samples)) {
        packer.Add(samples);
        if (packer.Samples() > kMaxWaveSamples)
            return "Cannot pack " + names.input + ": longer than a WAV file of its samples holds";
        progress.At(sound.FramesRead());
    }
    if (input != nullptr && crt::ferror(input))
        return because("Cannot read", names.input, crt::errorCode(input));
    if (std::string failure = source.Failure(); !failure.empty())
        return "Cannot read " + names.input + ": " + Printable(failure);
    if (format.frames >= 0 && sound.FramesRead() < static_cast<std::uint64_t>(format.frames))
        return "Cannot read " + names.input + ": the file ends before its last sample";
    if (std::string failure = packer.Finish(); !failure.empty())
        return "Cannot pack " + names.input + ": " + Printable(failure);
    if (std::uint64_t clipped = source.Clipped(); clipped > 0)
        result.warning = names.input + ": " + AnsiString(std::to_string(clipped)) +
                         (clipped == 1 ? " sample was" : " samples were") +
                         " louder than full scale and clipped";
    return AnsiString();
}

AnsiString notASound(const FileNames& said, const std::string& why)
{
    return "Cannot read " + said.input + " as a sound file: " + Printable(why);
}

AnsiString outOfMemory(const FileNames& said)
{
    return "Cannot pack " + said.input + ": out of memory";
}

// A file that failed has no note and no warning: only why.
void failed(FileResult& result, AnsiString why)
{
    result.outcome = Outcome::Failed;
    result.message = std::move(why);
    result.note = AnsiString();
    result.warning = AnsiString();
}

} // namespace

BatchResult Packer::PackFiles(const std::vector<AnsiString>& paths, BatchEvents& events)
{
    BatchResult batch;
    Batch run;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        FileResult result = packFile(paths[i], events, run, i + 1 == paths.size());
        batch.Add(result);
        events.FileEnded(result);
    }
    return batch;
}

FileResult Packer::packFile(const AnsiString& path, BatchEvents& events, Batch& batch, bool last)
{
    FileResult result;
    result.path = path;
    // Named after what it opens: on Windows "x.wav." is x.wav, whose output is x.snd.
    AnsiString opened = PathAsOpened(path);
    AnsiString outputPath = OutputName(opened, options_.outputFolder, options_.extension);
    result.names = NamesOf(opened, outputPath);
    const FileNames said = options_.pathsInMessages ? PathsOf(path, outputPath) : result.names;
    events.FileStarted(result.names);
    try {
        pack(result, opened, outputPath, said, events, batch);
    } catch (const std::bad_alloc&) {
        // Whatever the file held is freed by now; the next file may fit.
        failed(result, outOfMemory(said));
    }
    // The folders' new names reach the disk before the batch is told done; should that fail,
    // its outputs may not outlast a power cut, and the last file says so.
    if (last) {
        int code = batch.flushes.Flush();
        if (code != 0 && result.outcome != Outcome::Failed)
            failed(result, because("Cannot write", said.output, code));
    }
    return result;
}

void Packer::pack(FileResult& result, const AnsiString& opened, const AnsiString& outputPath,
                  const FileNames& said, BatchEvents& events, Batch& batch)
{
    auto fail = [&](AnsiString why) { failed(result, std::move(why)); };
    auto cannotWrite = [&](int code) {
        fail(code == ENOMEM ? outOfMemory(said) : because("Cannot write", said.output, code));
    };
    auto exists = [&] {
        fail("Cannot write " + said.output + ": the file exists already; -f replaces it");
    };
    // The input of an output of this batch that a rename onto the output name would replace
    // now, a symbolic link not followed.
    auto writtenAtOutput = [&]() -> const AnsiString* {
        std::optional<crt::PathInfo> there = crt::linkInfo(outputPath.c_str());
        if (!there)
            return nullptr;
        auto earlier = batch.written.find(there->id);
        return earlier != batch.written.end() ? &earlier->second : nullptr;
    };
    auto alreadyWritten = [&](const AnsiString& from) {
        fail("Cannot pack " + said.input + ": " + said.output + " was already written from " +
             from);
    };

    if (const AnsiString* from = writtenAtOutput())
        return alreadyWritten(*from);
    CheckedFile checked = OpenInput(opened, said, Work::Pack);
    if (checked.failure.IsEmpty())
        CheckOutput(outputPath, said, checked, Work::Pack);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    if (checked.entry.existingOutput && !options_.replace)
        return exists();

    std::string why;
    std::unique_ptr<SoundFile> sound = SoundFile::Open(checked.input.get(), why);
    if (!sound) {
        if (crt::ferror(checked.input.get()))
            return fail(because("Cannot read", said.input, crt::errorCode(checked.input.get())));
        return fail(notASound(said, why));
    }

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return cannotWrite(code);
    crt::FILE* stream = output.Stream();
    auto sink = [stream](std::span<const std::uint8_t> bytes) {
        crt::fwrite(bytes.data(), 1, bytes.size(), stream);
    };
    AnsiString failure =
        packSound(*sound, checked.input.get(), options_.dither, sink, events, said, result);
    sound.reset();
    checked.input.reset();
    if (!failure.IsEmpty())
        return fail(failure);
    if (crt::ferror(stream))
        return cannotWrite(crt::errorCode(stream));
    if (const AnsiString* from = writtenAtOutput())
        return alreadyWritten(*from);
    // Without -f nothing is replaced, not even a file that came to have the name meanwhile.
    int code = output.Commit({.replace = options_.replace, .flushes = &batch.flushes});
    if (code == EEXIST && !options_.replace)
        return exists();
    if (code == SafeOutput::kTargetReadOnly)
        return fail("Cannot write " + said.output + ": the file is read-only");
    if (code != 0)
        return cannotWrite(code);
    if (std::optional<crt::FileId> committed = output.Committed())
        batch.written.emplace(*committed, said.input);
}

FileResult Packer::PackToMemory(const std::optional<AnsiString>& path,
                                std::vector<std::uint8_t>& stream, BatchEvents& events)
{
    FileResult result;
    FileNames said = NameStreamRun(path, options_.pathsInMessages, result);
    events.FileStarted(result.names);
    try {
        packToMemory(path, result, said, stream, events);
    } catch (const std::bad_alloc&) {
        failed(result, outOfMemory(said));
    }
    if (result.outcome != Outcome::Converted)
        stream.clear();
    events.FileEnded(result);
    return result;
}

void Packer::packToMemory(const std::optional<AnsiString>& path, FileResult& result,
                          const FileNames& said, std::vector<std::uint8_t>& stream,
                          BatchEvents& events)
{
    stream.clear();
    auto fail = [&](AnsiString why) { failed(result, std::move(why)); };
    CheckedFile checked;
    std::string why;
    std::unique_ptr<SoundFile> sound;
    if (path) {
        checked = OpenInput(PathAsOpened(*path), said, Work::Pack);
        if (!checked.failure.IsEmpty())
            return fail(checked.failure);
        sound = SoundFile::Open(checked.input.get(), why);
        if (!sound && crt::ferror(checked.input.get()))
            return fail(because("Cannot read", said.input, crt::errorCode(checked.input.get())));
    } else {
        sound = SoundFile::OpenStandardInput(why);
    }
    if (!sound)
        return fail(notASound(said, why));

    auto sink = [&stream](std::span<const std::uint8_t> bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    };
    AnsiString failure =
        packSound(*sound, checked.input.get(), options_.dither, sink, events, said, result);
    if (!failure.IsEmpty())
        return fail(failure);
}

} // namespace extract
