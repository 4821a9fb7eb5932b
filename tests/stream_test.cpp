// One input converted to a stream (standard output): the same WAV file as a conversion to a
// file writes, its header's sizes counted before it is written, and a file that changes between
// the count and the write reported, never passed off with a header that does not fit.
#include "support/Streams.h"
#include "support/TempDir.h"

#include "extract/Extraction.h"

#include <crt/fault_seam.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>

namespace {

class Recorder : public batch::BatchEvents {
public:
    void FileStarted(const batch::FileNames& names) override
    {
        started = names.input.str() + " -> " + names.output.str();
    }
    void Group() override {}
    void Tenth(int tenth) override
    {
        tenths.push_back(tenth);
        if (onTenth)
            onTenth(tenth);
    }
    void FileEnded(const batch::FileResult& result) override { ended = result.message.str(); }
    void CommitFailed(const batch::FileResult&) override
    {
        ADD_FAILURE() << "nothing is committed";
    }

    std::string started;
    std::vector<int> tenths;
    std::string ended = "(not told)";
    std::function<void(int)> onTenth;
};

struct StreamRun {
    batch::FileResult result;
    Bytes written;
};

StreamRun convertToFile(const std::string& input, const std::string& outputPath, Recorder& events)
{
    crt::FILE* output = crt::fopen(outputPath.c_str(), "wb");
    batch::BatchOptions options;
    options.pathsInMessages = true;
    batch::Batch batcher(options);
    extract::Extraction extraction;
    StreamRun run{batcher.RunToStream(AnsiString(input), output, extraction, events), {}};
    crt::fclose(output);
    run.written = readFile(outputPath);
    return run;
}

TEST(ToAStream, WritesTheWaveFileAConversionToAFileWrites)
{
    TempDir dir;
    MixedStream mixed = mixedStream(200000, 3);
    writeFile(dir / "m.snd", mixed.stream);
    Recorder events;
    StreamRun run = convertToFile(dir / "m.snd", dir / "out", events);
    EXPECT_EQ(run.result.outcome, batch::Outcome::Converted) << run.result.message;
    EXPECT_EQ(run.written, waveFile(unsignedSamples(mixed.raw)));
    EXPECT_EQ(events.started, "m.snd -> standard output");
    // Each pass is half of the progress.
    EXPECT_EQ(events.tenths, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(events.ended, "");
}

// The file changes between the pass that counts and the pass that writes.
TEST(ToAStream, AFileThatChangesBetweenThePassesFails)
{
    TempDir dir;
    Bytes longer = literalStream(Bytes(80000, 0x31)); // the same length, more samples
    Bytes stream = longer;
    for (std::size_t at = 0; at + 1 < stream.size(); at += 9 * 40)
        stream[at] = 0x01; // a reference of one byte in place of a literal
    ASSERT_EQ(stream.size(), longer.size());
    struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
        std::string message;
    } cases[] = {
        {"more samples", [&](const std::string& path) { writeFile(path, longer); },
         "Cannot read " + dir / "c.snd: the file changed while it was read"},
        {"cut short", [](const std::string& path) { std::filesystem::resize_file(path, 1000); },
         "Cannot read " + dir / "c.snd: the file got shorter while it was read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "c.snd", stream);
        Recorder events;
        events.onTenth = [&](int tenth) {
            if (tenth == 4)
                c.change(dir / "c.snd");
        };
        StreamRun run = convertToFile(dir / "c.snd", dir / "out", events);
        EXPECT_EQ(run.result.outcome, batch::Outcome::Failed);
        EXPECT_EQ(run.result.message, c.message);
        EXPECT_EQ(events.ended, c.message);
    }
}

TEST(ToAStream, AFailedWriteIsTheOutputsFailure)
{
    TempDir dir;
    writeFile(dir / "a.snd", literalStream(Bytes(300000, 0x11)));
    crt::testing::ScopedFaultHook hook([](crt::testing::FileCall call, int, std::size_t) {
        return call == crt::testing::FileCall::Write ? EPIPE : 0;
    });
    Recorder events;
    StreamRun run = convertToFile(dir / "a.snd", dir / "out", events);
    EXPECT_EQ(run.result.outcome, batch::Outcome::Failed);
    EXPECT_EQ(run.result.message, "Cannot write standard output: Broken pipe");
}

// Memory that runs out while the stream is written fails the file, as in a batch, instead of
// ending the process.
TEST(ToAStream, OutOfMemoryFailsTheFile)
{
    TempDir dir;
    writeFile(dir / "a.snd", literalStream(Bytes(300000, 0x11)));
    crt::testing::ScopedFaultHook hook(
        [thrown = false](crt::testing::FileCall call, int, std::size_t) mutable {
            if (call == crt::testing::FileCall::Write && !thrown) {
                thrown = true;
                throw std::bad_alloc();
            }
            return 0;
        });
    Recorder events;
    StreamRun run = convertToFile(dir / "a.snd", dir / "out", events);
    EXPECT_EQ(run.result.outcome, batch::Outcome::Failed);
    EXPECT_EQ(run.result.message, "Cannot convert " + dir / "a.snd: out of memory");
    EXPECT_EQ(events.ended, run.result.message);
}

} // namespace
