#include "extract/Packer.h"

#include "extract/FileChecks.h"
#include "extract/OutputName.h"
#include "extract/SafeOutput.h"
#include "extract/SampleSource.h"
#include "extract/SoundFile.h"
#include "extract/StreamPacker.h"
#include "extract/WaveHeader.h"

#include <cerrno>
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
// the failure, or empty. input: the stream the sound is read from, where it is one of ours.
AnsiString packSound(SoundFile& sound, const crt::FILE* input, bool dither,
                     const StreamPacker::Sink& sink, BatchEvents& events, FileResult& result)
{
    const FileNames& names = result.names;
    const SoundFormat& format = sound.Format();
    SampleSource source(sound, dither);
    if (!source.Exact())
        result.note = names.input + ": converted from " + AnsiString(format.Description());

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
        return "Cannot read " + names.input + ": " + AnsiString(failure);
    if (format.frames >= 0 && sound.FramesRead() < static_cast<std::uint64_t>(format.frames))
        return "Cannot read " + names.input + ": the file ends before its last sample";
    if (std::string failure = packer.Finish(); !failure.empty())
        return "Cannot pack " + names.input + ": " + AnsiString(failure);
    if (std::uint64_t clipped = source.Clipped(); clipped > 0)
        result.warning = names.input + ": " + AnsiString(std::to_string(clipped)) +
                         (clipped == 1 ? " sample was" : " samples were") +
                         " louder than full scale and clipped";
    return AnsiString();
}

AnsiString notASound(const FileNames& names, const std::string& why)
{
    return "Cannot read " + names.input + " as a sound file: " + AnsiString(why);
}

} // namespace

BatchResult Packer::PackFiles(const std::vector<AnsiString>& paths, BatchEvents& events)
{
    BatchResult batch;
    for (const AnsiString& path : paths) {
        FileResult result = packFile(path, events);
        batch.Add(result);
        events.FileEnded(result);
    }
    return batch;
}

FileResult Packer::packFile(const AnsiString& path, BatchEvents& events)
{
    FileResult result;
    result.path = path;
    AnsiString outputPath = OutputName(path, options_.outputFolder, options_.extension);
    result.names = NamesOf(path, outputPath);
    const FileNames& names = result.names;
    events.FileStarted(names);
    auto fail = [&](AnsiString why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        result.note = AnsiString();
        result.warning = AnsiString();
        return result;
    };
    auto writtenAs = [&](const crt::FileId& id) -> const WrittenOutput* {
        for (const WrittenOutput& earlier : written_)
            if (earlier.id == id)
                return &earlier;
        return nullptr;
    };
    auto exists = [&] {
        return "Cannot write " + names.output + ": the file exists already; -f replaces it";
    };

    CheckedFile checked = CheckInput(path, names);
    if (checked.failure.IsEmpty())
        CheckOutput(outputPath, names, checked);
    if (!checked.failure.IsEmpty())
        return fail(checked.failure);
    if (checked.entry.existingOutput) {
        if (const WrittenOutput* earlier = writtenAs(*checked.entry.existingOutput))
            return fail("Skipped " + names.input + ": " + names.output +
                        " was already written from " + earlier->from);
        if (!options_.replace)
            return fail(exists());
    }

    std::string why;
    std::unique_ptr<SoundFile> sound = SoundFile::Open(checked.input.get(), why);
    if (!sound) {
        if (crt::ferror(checked.input.get()))
            return fail(because("Cannot read", names.input, crt::errorCode(checked.input.get())));
        return fail(notASound(names, why));
    }

    SafeOutput output;
    if (int code = output.Create(outputPath))
        return fail(because("Cannot write", names.output, code));
    crt::FILE* stream = output.Stream();
    auto sink = [stream](std::span<const std::uint8_t> bytes) {
        crt::fwrite(bytes.data(), 1, bytes.size(), stream);
    };
    AnsiString failure =
        packSound(*sound, checked.input.get(), options_.dither, sink, events, result);
    sound.reset();
    checked.input.reset();
    if (!failure.IsEmpty())
        return fail(failure);
    if (crt::ferror(stream))
        return fail(because("Cannot write", names.output, crt::errorCode(stream)));
    // A file that appeared meanwhile is as much the user's as one that was there.
    if (!options_.replace && !checked.entry.existingOutput &&
        crt::pathInfo(outputPath.c_str()).has_value())
        return fail(exists());
    if (int code = output.Commit())
        return fail(because("Cannot write", names.output, code));
    if (std::optional<crt::PathInfo> committed = crt::pathInfo(outputPath.c_str()))
        written_.push_back({committed->id, names.input});
    return result;
}

FileResult Packer::PackToMemory(const std::optional<AnsiString>& path,
                                std::vector<std::uint8_t>& stream, BatchEvents& events)
{
    FileResult result;
    stream.clear();
    auto fail = [&](AnsiString why) {
        result.outcome = Outcome::Failed;
        result.message = std::move(why);
        result.note = AnsiString();
        result.warning = AnsiString();
        stream.clear();
        events.FileEnded(result);
        return result;
    };
    CheckedFile checked;
    std::string why;
    std::unique_ptr<SoundFile> sound;
    if (path) {
        result.path = *path;
        result.names = {NamesOf(*path, AnsiString()).input, "standard output"};
        events.FileStarted(result.names);
        checked = CheckInput(*path, result.names);
        if (!checked.failure.IsEmpty())
            return fail(checked.failure);
        sound = SoundFile::Open(checked.input.get(), why);
        if (!sound && crt::ferror(checked.input.get()))
            return fail(
                because("Cannot read", result.names.input, crt::errorCode(checked.input.get())));
    } else {
        result.names = {"standard input", "standard output"};
        events.FileStarted(result.names);
        sound = SoundFile::OpenStandardInput(why);
    }
    if (!sound)
        return fail(notASound(result.names, why));

    auto sink = [&stream](std::span<const std::uint8_t> bytes) {
        stream.insert(stream.end(), bytes.begin(), bytes.end());
    };
    AnsiString failure =
        packSound(*sound, checked.input.get(), options_.dither, sink, events, result);
    if (!failure.IsEmpty())
        return fail(failure);
    events.FileEnded(result);
    return result;
}

} // namespace extract
