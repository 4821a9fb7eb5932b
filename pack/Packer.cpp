#include "pack/Packer.h"

#include "pack/SampleSource.h"
#include "pack/SoundFile.h"
#include "pack/StreamPacker.h"

#include <base/Printable.h>

#include <crt/stream.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pack {
namespace {

using batch::Message;
using batch::Reason;
using batch::Work;

// The most samples a WAV file holds, as extracting a stream must write them: the RIFF chunk's
// 32-bit size counts the 36 bytes of the header behind it and the samples.
constexpr std::uint64_t kMaxWaveSamples = 0xFFFFFFFFull - 36;

// Tells each new tenth of the input's frames once, in rising order, as the decoder tells its
// input's.
class FrameTenths {
public:
    FrameTenths(batch::Progress& progress, std::int64_t frames)
        : progress_(progress), frames_(frames)
    {}
    void At(std::uint64_t read)
    {
        progress_.Group();
        int tenth = 0;
        if (frames_ > 0)
            tenth = static_cast<int>(
                std::min<std::uint64_t>(read * 10 / static_cast<std::uint64_t>(frames_), 9));
        if (tenth > shown_)
            progress_.Tenth(shown_ = tenth);
    }

private:
    batch::Progress& progress_;
    std::int64_t frames_;
    int shown_ = -1;
};

// Reads the sound and packs its samples into sink, telling the task the note and the warning of
// its packing; the failure, or none. input: the stream the sound is read from, where it is one
// of ours.
Message packSound(SoundFile& sound, const crt::FILE* input, bool dither,
                  const StreamPacker::Sink& sink, batch::FileTask& task)
{
    const batch::FileNames& said = task.Said();
    const SoundFormat& format = sound.Format();
    SampleSource source(sound, dither);
    if (!source.Exact())
        task.Note(batch::ConvertedNote(said, Printable(format.Description())));

    StreamPacker packer(sink);
    FrameTenths progress(task.Events(), format.frames);
    progress.At(0);
    std::vector<std::uint8_t> samples;
    while (source.Next(samples)) {
        packer.Add(samples);
        if (packer.Samples() > kMaxWaveSamples)
            return {Reason::LongerThanWave, said};
        progress.At(sound.FramesRead());
    }
    if (input != nullptr && crt::ferror(input))
        return {Reason::ReadFailed, said, crt::errorCode(input)};
    if (std::string failure = source.Failure(); !failure.empty())
        return {Reason::SoundReadFailed, said, Printable(failure)};
    if (format.frames >= 0 && sound.FramesRead() < static_cast<std::uint64_t>(format.frames))
        return {Reason::EndsEarly, said};
    if (StreamPacker::Failure failure = packer.Finish(); failure.reason != Reason::None)
        return {failure.reason, said, Printable(failure.fault)};
    if (std::uint64_t clipped = source.Clipped(); clipped > 0)
        task.Warn(batch::ClippedWarning(said, clipped));
    return {};
}

} // namespace

void Packer::Run(batch::FileTask& task)
{
    const batch::FileNames& said = task.Said();
    batch::CheckedFile checked;
    std::string why;
    std::unique_ptr<SoundFile> sound;
    // Standard input is kept where it can be sought, as some formats need.
    checked = task.Input() ? batch::OpenInput(*task.Input(), said, Work::Pack)
                           : batch::OpenStandardInput(UINT64_MAX, said, Work::Pack);
    if (!task.TakeInput(checked))
        return;
    sound = SoundFile::Open(checked.input.get(), why);
    if (!sound && crt::ferror(checked.input.get()))
        return task.Fail({Reason::ReadFailed, said, crt::errorCode(checked.input.get())});
    if (!sound)
        return task.Fail({Reason::NotASound, said, Printable(why)});

    crt::FILE* output = task.Output();
    if (output == nullptr)
        return;
    // A stream that is seen as it is written gets nothing before the whole of it is proven: it
    // waits in the temporary folder meanwhile.
    batch::InputStream proven;
    if (task.ToStream()) {
        proven.reset(crt::ftmpfile());
        if (!proven)
            return task.Fail(errno == ENOMEM ? Message(Reason::OutOfMemory, said, 0, Work::Pack)
                                             : Message(Reason::StreamNotKept, said, errno));
    }
    crt::FILE* into = proven ? proven.get() : output;
    StreamPacker::Sink sink = [into](std::span<const std::uint8_t> bytes) {
        crt::fwrite(bytes.data(), 1, bytes.size(), into);
    };
    Message failure = packSound(*sound, checked.input.get(), options_.dither, sink, task);
    sound.reset();
    checked.input.reset();
    if (!failure.IsEmpty())
        return task.Fail(failure);
    if (proven) {
        if (crt::freread(proven.get()) != 0)
            return task.Fail({Reason::StreamNotKept, said, errno});
        for (std::span<const unsigned char> part;
             !crt::ferror(output) && !(part = crt::frefill(proven.get())).empty();) {
            crt::fwrite(part.data(), 1, part.size(), output);
            crt::fskip(proven.get(), part.size());
        }
        if (crt::ferror(proven.get()))
            return task.Fail({Reason::StreamNotKept, said, crt::errorCode(proven.get())});
    }
    task.Finish();
}

} // namespace pack
