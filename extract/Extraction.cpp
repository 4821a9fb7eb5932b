#include "extract/Extraction.h"

#include "extract/InputChecks.h"
#include "extract/WaveHeader.h"

#include <cerrno>

namespace extract {
namespace {

using batch::Message;
using batch::Reason;

// Why a decode that did not finish gives no output.
Message decodeFailure(const DecodeResult& decoded, int readError, int writeError,
                      const batch::FileNames& said)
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

void Extraction::Run(batch::FileTask& task)
{
    if (task.ToStream())
        return toStream(task);
    std::unique_ptr<DecodeMemory> memory;
    if (spare_.empty()) {
        memory = std::make_unique<DecodeMemory>();
    } else {
        memory = std::move(spare_.back());
        spare_.pop_back();
    }
    struct GiveBack {
        std::vector<std::unique_ptr<DecodeMemory>>& spare;
        std::unique_ptr<DecodeMemory>& memory;
        ~GiveBack() { spare.push_back(std::move(memory)); }
    } giveBack{spare_, memory};
    toFile(task, *memory);
}

void Extraction::toFile(batch::FileTask& task, DecodeMemory& memory)
{
    const batch::FileNames& said = task.Said();
    batch::CheckedFile checked = CheckInput(*task.Input(), said);
    if (!task.TakeInput(checked))
        return;
    crt::FILE* output = task.Output();
    if (output == nullptr)
        return;
    static const unsigned char reservation[kWaveHeaderSize] = {};
    crt::fwrite(reservation, sizeof reservation, 1, output);

    DecodeResult decoded =
        ExtractPcm(checked.input.get(), output, static_cast<std::uint32_t>(checked.length), 0,
                   task.Events(), kMaxWaveSamples, &memory);
    Message failure =
        decodeFailure(decoded, crt::errorCode(checked.input.get()), crt::errorCode(output), said);
    checked.input.reset();
    if (!failure.IsEmpty())
        return task.Fail(failure);
    WriteWaveHeader(output, decoded.samples);
    if (decoded.readPastEnd)
        task.Warn(batch::CutStreamWarning(said));
    task.Finish();
}

void Extraction::toStream(batch::FileTask& task)
{
    const batch::FileNames& said = task.Said();
    batch::CheckedFile checked;
    if (task.Input()) {
        checked = CheckInput(*task.Input(), said);
    } else {
        // Kept to be read twice; one byte more than a stream may have, to tell that it has more.
        checked = batch::OpenStandardInput(0x100000000ull, said, batch::Work::Convert);
        if (checked.failure.IsEmpty())
            checked.failure = CheckContent(checked.input.get(), checked.length, said, false);
    }
    if (!task.TakeInput(checked))
        return;
    crt::FILE* input = checked.input.get();
    auto length = static_cast<std::uint32_t>(checked.length);
    crt::FILE* output = task.Output();

    // The first pass counts the samples; a file that changes meanwhile shows in the second.
    TwoPasses progress(task.Events());
    batch::InputStream counter(crt::fdiscard());
    if (!counter)
        return task.Fail(errno == ENOMEM ? Message(Reason::OutOfMemory, said)
                                         : Message(Reason::ConvertFailed, said, errno));
    DecodeResult counted = ExtractPcm(input, counter.get(), length, 0, progress);
    if (Message failure = decodeFailure(counted, crt::errorCode(input), 0, said);
        !failure.IsEmpty())
        return task.Fail(failure);

    WaveHeaderBytes header = WaveHeader(counted.samples);
    crt::fwrite(header.data(), header.size(), 1, output);
    progress.Second();
    DecodeResult decoded = ExtractPcm(input, output, length, 0, progress, counted.samples);
    crt::fflush(output);
    bool changed = decoded.end == DecodeEnd::OutputTooLarge ||
                   (decoded.end == DecodeEnd::Finished && decoded.samples != counted.samples);
    if (changed && !crt::ferror(output))
        return task.Fail({Reason::Changed, said});
    if (Message failure =
            decodeFailure(decoded, crt::errorCode(input), crt::errorCode(output), said);
        !failure.IsEmpty())
        return task.Fail(failure);
    if (decoded.readPastEnd)
        task.Warn(batch::CutStreamWarning(said));
    task.Finish();
}

} // namespace extract
