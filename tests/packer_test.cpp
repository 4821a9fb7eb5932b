// The packer's parts: the 8-bit quantiser with its dither, the proof of a stream as it is
// produced, a packed stream that fails its proof, which never becomes an output, and how an
// output is committed.
#include "pack/Packer.h"
#include "pack/Quantiser.h"
#include "pack/StreamPacker.h"
#include "support/SoundFiles.h"
#include "support/Streams.h"
#include "support/TempDir.h"

#include <codec/Encoder.h>

#include <crt/fault_seam.h>

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <numeric>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

Bytes quantise(const std::vector<float>& input, bool dither, std::uint64_t* clipped = nullptr)
{
    pack::Quantiser quantiser(dither);
    Bytes output;
    // In pieces, as the packer gives them.
    for (std::size_t at = 0; at < input.size(); at += 100) {
        std::size_t count = std::min<std::size_t>(100, input.size() - at);
        quantiser.Put(std::span(input).subspan(at, count), output);
    }
    quantiser.Finish(output);
    if (clipped != nullptr)
        *clipped = quantiser.Clipped();
    return output;
}

TEST(Quantiser, RoundsToTheNearestStepWithoutDither)
{
    struct Case {
        float level; // in 8-bit steps
        std::uint8_t sample;
    } cases[] = {{0, 0x80},     {1, 0x81},      {-1, 0x7F},  {0.49f, 0x80},
                 {0.51f, 0x81}, {-0.51f, 0x7F}, {127, 0xFF}, {127.6f, 0xFF},
                 {-128, 0x00},  {-200, 0x00},   {500, 0xFF}, {-0.49f, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(quantise({c.level / 128}, false), Bytes{c.sample});
    }
}

TEST(Quantiser, DitherKeepsTheMeanOfWhatIsQuieterThanAStep)
{
    // A level of a quarter step rounds to 0; dithered, its mean stays a quarter step.
    std::vector<float> quiet(200000, 0.25f / 128);
    Bytes rounded = quantise(quiet, false);
    Bytes dithered = quantise(quiet, true);
    EXPECT_EQ(rounded, Bytes(quiet.size(), 0x80));
    double mean = 0;
    for (std::uint8_t s : dithered) {
        ASSERT_GE(s, 0x7F);
        ASSERT_LE(s, 0x81);
        mean += s - 128.0;
    }
    EXPECT_NEAR(mean / static_cast<double>(dithered.size()), 0.25, 0.01);
    // The same input, the same noise.
    EXPECT_EQ(quantise(quiet, true), dithered);
}

TEST(Quantiser, LeavesDigitalSilenceSilent)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> loud(-0.5f, 0.5f);
    auto sound = [&](std::size_t count) {
        std::vector<float> samples(count);
        for (float& s : samples)
            s = loud(random);
        return samples;
    };
    auto join = [](std::vector<std::vector<float>> parts) {
        std::vector<float> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::size_t run = pack::Quantiser::kSilentRun;
    std::vector<float> silence(1000, 0.0f);
    std::vector<float> almost(run - 1, 0.0f); // too short to be silence
    std::vector<float> input = join({silence, sound(500), almost, sound(500), silence});
    Bytes output = quantise(input, true);
    ASSERT_EQ(output.size(), input.size());
    EXPECT_EQ(Bytes(output.begin(), output.begin() + 1000), Bytes(1000, 0x80));
    EXPECT_EQ(Bytes(output.end() - 1000, output.end()), Bytes(1000, 0x80));
    // Inside the sound, a few zeros are dithered like the rest.
    Bytes inside(output.begin() + 1500, output.begin() + 1500 + static_cast<long>(run) - 1);
    EXPECT_NE(inside, Bytes(run - 1, 0x80));
    // A file that ends in a short run ends silent.
    EXPECT_EQ(quantise(join({sound(100), almost}), true).back(), 0x80);
}

TEST(Quantiser, CountsWhatIsBeyondFullScale)
{
    std::uint64_t clipped = 0;
    Bytes output = quantise({1.0f, -1.0f, 1.01f, -1.5f, 3.0f, 0.5f}, true, &clipped);
    EXPECT_EQ(clipped, 3u);
    EXPECT_EQ(output[2], 0xFF);
    EXPECT_EQ(output[3], 0x00);
    EXPECT_EQ(output[4], 0xFF);
}

// Long streams from the encoder, proven as they come: random samples and a long run.
TEST(StreamPacker, ProvesWhatTheEncoderPacks)
{
    std::mt19937 random(11);
    Bytes noisy(3 << 20);
    for (std::uint8_t& s : noisy)
        s = static_cast<std::uint8_t>(128 + static_cast<int>(random() % 9) - 4);
    for (const Bytes& samples : {noisy, Bytes(1 << 20, 0x80)}) {
        Bytes stream;
        pack::StreamPacker packer([&](std::span<const std::uint8_t> bytes) {
            stream.insert(stream.end(), bytes.begin(), bytes.end());
        });
        for (std::size_t at = 0; at < samples.size(); at += 5000)
            packer.Add(
                std::span(samples).subspan(at, std::min<std::size_t>(5000, samples.size() - at)));
        EXPECT_EQ(packer.Finish().reason, batch::Reason::None);
        EXPECT_EQ(codec::DecodeStream(stream).samples, samples);
    }
}

// A batch of packings as pcm-pack runs one; replace: as with -f.
batch::BatchResult packFiles(const std::vector<AnsiString>& paths, batch::BatchEvents& events,
                             bool replace = false)
{
    batch::BatchOptions options;
    options.existing = replace ? batch::Existing::Replace : batch::Existing::Refuse;
    options.program = "pcm-pack";
    pack::Packer packer;
    return batch::Batch(options).Run(paths, packer, events);
}

struct Events : batch::BatchEvents {
    void FileStarted(const batch::FileNames&) override {}
    void FileEnded(const batch::FileResult& result) override { results.push_back(result); }
    void CommitFailed(const batch::FileResult& result) override { lost.push_back(result); }
    void Group() override {}
    void Tenth(int) override {}
    std::vector<batch::FileResult> results;
    std::vector<batch::FileResult> lost; // told again, failed at their commit
};

// A stream that does not decode to its samples, as from a faulty encoder, fails its file and
// leaves nothing behind: no output, no temporary file, the earlier file as it was.
TEST(StreamPacker, AStreamThatFailsItsProofIsNeverWritten)
{
    TempDir dir;
    TempDir spool; // where the stream to a stream waits for its proof
    ScopedTmpdir tmp(spool.path());
    writeSound(dir / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
               sine(44100, 2, 440, 0.5, 3));
    writeFile(dir / "b.snd", {1, 2, 3});
    writeSound(dir / "b.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
               sine(44100, 2, 440, 0.5, 3));
    struct Case {
        const char* name;
        pack::testing::ScopedStreamTamper::Tamper tamper;
        std::string fault;
    } cases[] = {
        {"a byte changed",
         [](std::uint64_t offset, std::span<std::uint8_t> bytes) {
             if (offset <= 20000 && 20000 < offset + bytes.size())
                 bytes[20000 - offset] ^= 0x10;
         },
         "decodes wrong"},
        {"a flag turned",
         [](std::uint64_t offset, std::span<std::uint8_t> bytes) {
             if (offset == 0)
                 bytes[0] ^= 0x01;
         },
         "the packed stream failed its check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pack::testing::ScopedStreamTamper tamper(c.tamper);
        Events events;
        batch::BatchResult batch = packFiles({dir / "a.wav", dir / "b.wav"}, events, true);
        EXPECT_EQ(batch.Failed(), 2u);
        ASSERT_EQ(events.results.size(), 2u);
        EXPECT_TRUE(events.results[0].message.str().starts_with(
            "Cannot pack a.wav: the packed stream failed its check: "))
            << events.results[0].message.str();
        EXPECT_NE(events.results[0].message.str().find(c.fault), std::string::npos)
            << events.results[0].message.str();
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.wav", "b.snd", "b.wav"}));
        EXPECT_EQ(readFile(dir / "b.snd"), (Bytes{1, 2, 3}));
        // To a stream, nothing goes out.
        std::string streamed = dir / "streamed";
        crt::FILE* stream = crt::fopen(streamed.c_str(), "wb");
        pack::Packer packer;
        batch::FileResult toStream =
            batch::Batch().RunToStream(AnsiString(dir / "a.wav"), stream, packer, events);
        crt::fclose(stream);
        EXPECT_EQ(toStream.outcome, batch::Outcome::Failed);
        EXPECT_TRUE(readFile(streamed).empty());
        fs::remove(streamed);
        EXPECT_TRUE(fs::is_empty(spool.path()));
    }
}

using crt::testing::FileCall;

bool isFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Without -f a file that takes the output's name just before the rename is kept, whether the
// file system renames without replacing, only links, or neither; with -f it is replaced.
TEST(Packer, NeverReplacesAFileThatTakesTheNameAtTheRename)
{
    TempDir dir;
    writeSound(dir / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
               sine(44100, 1, 440, 0.5, 0.1));
    const Bytes precious = {'p', 'r', 'e', 'c'};
    struct Case {
        const char* name;
        bool appears;
        int renameFault; // of the rename that must not replace
        int linkFault;
        bool replace;
        bool kept;
    } cases[] = {
        {"nothing there", false, 0, 0, false, false},
        {"a file written just before the rename", true, 0, 0, false, true},
        {"no rename that keeps, nothing there", false, EINVAL, 0, false, false},
        {"no rename that keeps, a file written just before", true, EINVAL, 0, false, true},
        {"nor hard links, nothing there", false, EINVAL, EPERM, false, false},
        {"nor hard links, a file written just before", true, EINVAL, EPERM, false, true},
        {"forced, a file written just before", true, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir / "a.snd");
        Events events;
        {
            crt::testing::ScopedFaultHook hook(
                [&, renames = 0](FileCall call, int, std::size_t) mutable {
                    if (call == FileCall::Rename && ++renames == 1) {
                        if (c.appears)
                            writeFile(dir / "a.snd", precious);
                        return c.replace ? 0 : c.renameFault;
                    }
                    return call == FileCall::Link ? c.linkFault : 0;
                });
            packFiles({dir / "a.wav"}, events, c.replace);
        }
        ASSERT_EQ(events.results.size(), 1u);
        if (c.kept) {
            EXPECT_EQ(events.results[0].outcome, batch::Outcome::Failed);
            EXPECT_EQ(events.results[0].message.str(),
                      "Cannot write a.snd: the file exists already");
            EXPECT_EQ(readFile(dir / "a.snd"), precious);
        } else {
            EXPECT_EQ(events.results[0].outcome, batch::Outcome::Converted)
                << events.results[0].message.str();
            EXPECT_EQ(codec::DecodeStream(readFile(dir / "a.snd")).samples.size(), 2205u);
        }
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.snd", "a.wav"}));
    }
}

// Each stream's data reaches the disk before its name does, and the folder's entries once for
// the batch, before its last file is told done; a folder that cannot be flushed fails that file.
TEST(Packer, FlushesTheDataBeforeTheRenameAndTheFolderOnce)
{
    TempDir dir;
    for (const char* name : {"a.wav", "b.wav"})
        writeSound(dir / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                   sine(44100, 1, 440, 0.5, 0.1));
    for (bool folderFails : {false, true}) {
        SCOPED_TRACE(folderFails ? "the folder fails" : "all flushed");
        fs::remove(dir / "a.snd");
        fs::remove(dir / "b.snd");
        std::vector<std::string> calls;
        struct Told : Events {
            std::vector<std::string>* calls;
            void FileEnded(const batch::FileResult& result) override
            {
                calls->push_back("done");
                Events::FileEnded(result);
            }
        } events;
        events.calls = &calls;
        {
            crt::testing::ScopedFaultHook hook([&](FileCall call, int fd, std::size_t) {
                if (call == FileCall::Sync && isFolder(fd)) {
                    calls.push_back("flush folder");
                    return folderFails ? EIO : 0;
                }
                if (call == FileCall::Sync)
                    calls.push_back("flush data");
                if (call == FileCall::Close && fd >= 0 &&
                    (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY)
                    calls.push_back("close");
                if (call == FileCall::Rename)
                    calls.push_back("rename");
                return 0;
            });
            packFiles({dir / "a.wav", dir / "b.wav"}, events);
        }
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"flush data", "close", "rename", "done", "flush data",
                                            "close", "rename", "flush folder", "done"}));
        ASSERT_EQ(events.results.size(), 2u);
        EXPECT_EQ(events.results[0].outcome, batch::Outcome::Converted);
        EXPECT_EQ(events.results[1].outcome,
                  folderFails ? batch::Outcome::Failed : batch::Outcome::Converted);
        // The file told done before the flush is told again.
        ASSERT_EQ(events.lost.size(), folderFails ? 1u : 0u);
        if (folderFails) {
            EXPECT_EQ(events.lost[0].message.str(), "Cannot write a.snd: Input/output error");
            EXPECT_EQ(events.results[1].message.str(), "Cannot write b.snd: Input/output error");
        }
        EXPECT_EQ(codec::DecodeStream(readFile(dir / "b.snd")).samples.size(), 2205u);
    }
}

} // namespace
