// pcm-pack as a user runs it: every kind of sound file packed, the stream's own samples packed
// as they are, silence kept silent, what it says (on standard error only) and its exit status.
#include "support/SoundFiles.h"
#include "support/TempDir.h"
#include "support/Tool.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <numbers>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// How closely the samples follow a sine of that frequency and phase, over their middle (the
// resampler's edges left out): 1 when they are it, scaled any way.
double correlation(const Bytes& samples, double frequency, double phase)
{
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = 200; i + 200 < samples.size(); ++i) {
        double x = (samples[i] - 128.0) / 128;
        double y =
            std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / 22050 + phase);
        xy += x * y;
        xx += x * x;
        yy += y * y;
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
}

double rms(const Bytes& samples, std::size_t from, std::size_t to)
{
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += (samples[i] - 128.0) * (samples[i] - 128.0);
    return std::sqrt(sum / static_cast<double>(to - from)) / 128;
}

TEST(PcmPack, PacksEveryKindOfSoundFileAndTellsHow)
{
    struct Case {
        const char* name;
        int format;
        int rate;
        int channels;
        const char* how;
    } cases[] = {
        {"u8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 2, "44100 Hz, 2 channels, 8 bits"},
        {"s16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, "44100 Hz, 2 channels, 16 bits"},
        {"s16-8k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, "8000 Hz, 1 channel, 16 bits"},
        {"s24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, "48000 Hz, 1 channel, 24 bits"},
        {"s32.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 96000, 2, "96000 Hz, 2 channels, 32 bits"},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2,
         "44100 Hz, 2 channels, 32-bit float"},
        {"double.wav", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 22050, 1,
         "22050 Hz, 1 channel, 64-bit float"},
        {"extensible.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44100, 6,
         "44100 Hz, 6 channels, 16 bits"},
        {"extensible-float.wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 32000, 2,
         "32000 Hz, 2 channels, 32-bit float"},
        {"aiff16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 2,
         "44100 Hz, 2 channels, 16 bits"},
        {"flac24.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 44100, 2,
         "44100 Hz, 2 channels, 24 bits"},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, "44100 Hz, 2 channels, Vorbis"},
        {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, "48000 Hz, 1 channel, Opus"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSound(dir / c.name, c.format, c.rate, c.channels,
                   sine(c.rate, c.channels, 440, 0.5, 0.5));
        ToolRun run = RunPcmPack(Quoted(dir / c.name));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");
        std::string stem = fs::path(c.name).stem().string();
        EXPECT_TRUE(run.err.starts_with("FileName : " + std::string(c.name) +
                                        "\nOutFile  : " + stem + ".snd\nPacking... 00%\n"))
            << run.err;
        // The note names the file by its path as given.
        EXPECT_TRUE(
            run.err.ends_with("Done.\n" + dir / c.name + ": converted from " + c.how + "\n"))
            << run.err;

        Bytes samples = decodeStreamFile(dir / (stem + ".snd"));
        EXPECT_NEAR(static_cast<double>(samples.size()), 0.5 * 22050, 1);
        // The channels' mean: phases 0, 0.3, ... apart; Opus delays a little more.
        double phase = 0.15 * (c.channels - 1);
        EXPECT_GT(correlation(samples, 440, phase), c.format & SF_FORMAT_OPUS ? 0.9 : 0.995);
        double expected = 0.5 * std::abs(std::sin(0.15 * c.channels) / std::sin(0.15)) /
                          c.channels / std::numbers::sqrt2;
        EXPECT_NEAR(rms(samples, 200, samples.size() - 200), expected, 0.02);
    }
}

// A file of the stream's own samples is packed sample for sample, whatever else it holds:
// extracting the stream gives back the WAV file pcm-extract writes for them, byte for byte.
TEST(PcmPack, PacksTheStreamsOwnSamplesAsTheyAre)
{
    Bytes samples;
    for (int i = 0; i < 3001; ++i)
        samples.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i * 37 : 128 + (i % 50) - 25));
    struct Case {
        const char* name;
        Bytes samples;
        WaveLayout layout;
    } cases[] = {
        {"as pcm-extract writes it", samples, {}},
        {"with a LIST chunk first", samples, {.listChunkBefore = true}},
        {"with a pad byte and a chunk after", samples, {.chunkAfter = true, .padByte = true}},
        {"with all of them", samples, {true, true, true}},
        {"one sample", {0x42}, {.padByte = true}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / "voice01.WAV", streamWave(c.samples, c.layout));
        ToolRun run = RunPcmPack("-f " + Quoted(dir / "voice01.WAV"));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("converted"), std::string::npos) << run.err;
        fs::remove(dir / "voice01.WAV");
        ToolRun extracted = RunCommand("\"$PCM_EXTRACT\" " + Quoted(dir / "voice01.snd"));
        EXPECT_EQ(extracted.status, 0) << extracted.err;
        EXPECT_EQ(readFile(dir / "voice01.WAV"), waveFile(c.samples));
    }
    // Other containers of such samples too: no conversion, no dither.
    // (An even count: libsndfile reads an AIFF file's pad byte as one more sample.)
    Bytes even(samples.begin(), samples.end() - 1);
    std::vector<short> exact;
    for (std::uint8_t s : even)
        exact.push_back(static_cast<short>((s - 128) * 256));
    for (int format : {SF_FORMAT_WAVEX | SF_FORMAT_PCM_U8, SF_FORMAT_AIFF | SF_FORMAT_PCM_S8}) {
        SCOPED_TRACE(format);
        writeSound(dir / "other", format, 22050, 1, exact);
        ToolRun run = RunPcmPack("-f " + Quoted(dir / "other"));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("converted"), std::string::npos) << run.err;
        EXPECT_EQ(decodeStreamFile(dir / "other.snd"), even);
    }
}

// Dither turns what is quieter than a step into noise that keeps it, rounding loses it;
// digital silence stays the silent sample either way, and the same input always gives the same
// stream.
TEST(PcmPack, DithersSoundButNotSilenceAndAlwaysAlike)
{
    TempDir dir;
    // A tone a third of an 8-bit step loud, a second of digital silence, the tone again.
    Frames tone = sine(44100, 2, 300, 0.33 / 128, 1);
    Frames frames = tone;
    frames.insert(frames.end(), 2 * 44100, 0.0f);
    frames.insert(frames.end(), tone.begin(), tone.end());
    writeSound(dir / "quiet.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, frames);

    ASSERT_EQ(RunPcmPack(Quoted(dir / "quiet.wav")).status, 0);
    Bytes dithered = decodeStreamFile(dir / "quiet.snd");
    Bytes first = readFile(dir / "quiet.snd");
    ASSERT_EQ(RunPcmPack("-f " + Quoted(dir / "quiet.wav")).status, 0);
    EXPECT_EQ(readFile(dir / "quiet.snd"), first);
    ASSERT_EQ(RunPcmPack("-D -S .round " + Quoted(dir / "quiet.wav")).status, 0);
    Bytes rounded = decodeStreamFile(dir / "quiet.round");

    ASSERT_EQ(dithered.size(), 3u * 22050);
    ASSERT_EQ(rounded.size(), 3u * 22050);
    std::size_t silentFrom = 22050 + 200, silentTo = 2 * 22050 - 200;
    for (std::size_t i = silentFrom; i < silentTo; ++i) {
        ASSERT_EQ(dithered[i], 0x80) << i;
        ASSERT_EQ(rounded[i], 0x80) << i;
    }
    Bytes firstSecond(dithered.begin(), dithered.begin() + 22050);
    EXPECT_EQ(rounded, Bytes(rounded.size(), 0x80));     // rounded away entirely
    EXPECT_GT(correlation(firstSecond, 300, 0.15), 0.1); // still there, under the noise
}

TEST(PcmPack, TellsOfClippedSamples)
{
    TempDir dir;
    Frames frames = sine(22050, 1, 100, 0.5, 0.2);
    for (int i = 0; i < 7; ++i)
        frames[1000 + i] = i % 2 == 0 ? 1.5f : -2.0f;
    writeSound(dir / "loud.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 1, frames);
    ToolRun run = RunPcmPack("-q " + Quoted(dir / "loud.wav"));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "pcm-pack: " + dir / "loud.wav" +
                           ": 7 samples were louder than full scale and clipped\n");
    Bytes samples = decodeStreamFile(dir / "loud.snd");
    ASSERT_EQ(samples.size(), frames.size());
    EXPECT_EQ(samples[1000], 0xFF);
    EXPECT_EQ(samples[1001], 0x00);
}

// Run in the folder, so that the paths as given are short. Failures, warnings and wrong
// command lines begin with the program's name and name the files by their paths as given; the
// lines of a file name it by its file name; a name's control characters are escaped.
TEST(PcmPack, ExitStatusAndWhatItSays)
{
    TempDir dir;
    writeSound(dir / "ok.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1,
               sine(22050, 1, 440, 0.5, 0.1));
    writeFile(dir / "stream.snd", literalStream({1, 2, 3}));
    writeSound(dir / "empty.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, Frames{});
    writeFile(dir / "plain", {1});
    struct Case {
        std::string arguments;
        int status;
        std::string said;       // a part of standard error
        std::string shown = ""; // standard output, where it is not empty
    } cases[] = {
        {"", 2, "pcm-pack: no file given\nUsage: pcm-pack [OPTION]... FILE..."},
        {"--bogus ok.wav", 2, "pcm-pack: unknown option --bogus\nUsage:"},
        {"-n ok.wav", 2, "pcm-pack: unknown option -n"},
        {"-S dat ok.wav", 2,
         "pcm-pack: the suffix dat is no extension: give a dot and a name, as .dat\n"},
        {"--suffix=. ok.wav", 2, "the suffix . is no extension"},
        {"-S .a/b ok.wav", 2, "the suffix .a/b is no extension"},
        {"-S \"$(printf '\\033')\" ok.wav", 2, "the suffix \\x1B is no extension"},
        {"-c ok.wav ok.wav", 2, "pcm-pack: option -c takes one file, not 2"},
        {"-c -o . ok.wav", 2, "pcm-pack: options -c and -o exclude each other"},
        {"- ok.wav", 2, "pcm-pack: - (standard input) is packed alone, to standard output"},
        {"-o none ok.wav", 2, "pcm-pack: cannot write into none: No such file or directory\n"},
        {"-o plain ok.wav", 2, "pcm-pack: cannot write into plain: not a folder\n"},
        {"- <&-", 1, "pcm-pack: Cannot read standard input: Bad file descriptor\n"},
        {"--help", 0, "", "Usage: pcm-pack [OPTION]... FILE...\n"},
        {"--vers", 0, "", "pcm-pack " PCM_VERSION "\n"},
        {"--help >/dev/full", 1, "pcm-pack: Cannot write standard output: No space left"},
        {"--version >/dev/full", 1, "pcm-pack: Cannot write standard output: No space left"},
        {"--help >&-", 1, "pcm-pack: Cannot write standard output: Bad file descriptor\n"},
        {"--version >&-", 1, "pcm-pack: Cannot write standard output: Bad file descriptor\n"},
        // What it says goes nowhere: a failure, though the file was packed.
        {"ok.wav 2>/dev/full", 1, ""},
        {"none.wav", 1,
         "FileName : none.wav\nOutFile  : none.snd\n"
         "pcm-pack: Cannot open none.wav: No such file or directory\n"},
        {"./sub/none.wav", 1,
         "FileName : none.wav\nOutFile  : none.snd\n"
         "pcm-pack: Cannot open ./sub/none.wav: No such file or directory\n"},
        {"\"$(printf 'n\\033[31m.wav')\"", 1,
         "FileName : n\\x1B[31m.wav\nOutFile  : n\\x1B[31m.snd\n"
         "pcm-pack: Cannot open n\\x1B[31m.wav: No such file or directory\n"},
        {"stream.snd -S .x", 1,
         "pcm-pack: Cannot read stream.snd as a sound file: Format not recognised.\n"},
        {"empty.wav", 1,
         "pcm-pack: Cannot pack empty.wav: it holds no samples, and a stream holds at least "
         "one\n"},
        {"-S .wav ok.wav", 1, "pcm-pack: Cannot pack ok.wav: its output would replace it\n"},
        {"/dev/null", 1, "pcm-pack: Cannot pack /dev/null: not a regular file\n"},
        {"ok.wav none.wav", 1,
         "Done.\nok.wav: converted from 22050 Hz, 1 channel, 16 bits\n"
         "FileName : none.wav\nOutFile  : none.snd\n"
         "pcm-pack: Cannot open none.wav: No such file or directory\n"
         "2 files: 1 packed, 1 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        fs::remove(dir / "ok.snd");
        ToolRun run = RunCommand("cd " + Quoted(dir.path()) + " && \"$PCM_PACK\" " + c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("Skipped"), std::string::npos) << run.err;
        if (c.shown.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            EXPECT_TRUE(run.out.starts_with(c.shown)) << run.out;
        }
    }
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"empty.wav", "ok.snd", "ok.wav", "plain", "stream.snd"}));
}

// The output is usually the game's own file: it is replaced only with -f, keeping its rights,
// and never when it is read-only, a folder, or what this run wrote from another file.
TEST(PcmPack, KeepsAnExistingOutputUnlessForced)
{
    TempDir dir;
    writeSound(dir / "voice01.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
               sine(44100, 1, 440, 0.5, 0.1));
    writeSound(dir / "voice01.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1,
               sine(44100, 1, 440, 0.5, 0.2));
    const Bytes original = {0x00, 0x01};
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
    struct Case {
        const char* name;
        std::string arguments;
        fs::perms mode;
        int status;
        std::string said;
        bool replaced;
    } cases[] = {
        {"kept", "voice01.wav", shared, 1,
         "pcm-pack: Cannot write out/voice01.dat: the file exists already; -f replaces it\n",
         false},
        {"forced, its rights kept", "-f voice01.wav",
         fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read, 0, "", true},
        {"read-only", "-f voice01.wav", fs::perms::owner_read, 1,
         "pcm-pack: Cannot write out/voice01.dat: the file is read-only\n", false},
        {"written by this run", "-f voice01.wav voice01.flac", shared, 1,
         "pcm-pack: Cannot pack voice01.flac: out/voice01.dat was already written from "
         "voice01.wav\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "out");
        fs::create_directory(dir / "out");
        writeFile(dir / "out/voice01.dat", original);
        fs::permissions(dir / "out/voice01.dat", c.mode);
        ToolRun run = RunCommand("cd " + Quoted(dir.path()) +
                                 " && \"$PCM_PACK\" -q --suffix=.dat -o out " + c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.said);
        EXPECT_EQ(run.out, "");
        Bytes now = readFile(dir / "out/voice01.dat");
        EXPECT_EQ(now != original, c.replaced);
        if (c.replaced) {
            EXPECT_EQ(decodeStreamFile(dir / "out/voice01.dat").size(), 2205u);
        }
        EXPECT_EQ(fs::status(dir / "out/voice01.dat").permissions(), c.mode);
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(dir / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, (std::vector<std::string>{"voice01.dat"}));
        fs::permissions(dir / "out/voice01.dat", fs::perms::owner_all);
    }
    fs::remove(dir / "out/voice01.dat");
    fs::create_directory(dir / "out/voice01.dat");
    ToolRun folder =
        RunCommand("cd " + Quoted(dir.path()) + " && \"$PCM_PACK\" -f -S .dat -o out voice01.wav");
    EXPECT_EQ(folder.status, 1);
    EXPECT_NE(folder.err.find("pcm-pack: Cannot write out/voice01.dat: a folder has that name\n"),
              std::string::npos)
        << folder.err;
}

// Started with its standard descriptors closed, it opens none of its files on them: its
// messages cannot land in a stream. What it says to a closed standard error reaches no one,
// which fails the run as a full disk would; quiet, it says nothing.
TEST(PcmPack, ClosedStandardDescriptorsStayOutOfTheOutput)
{
    TempDir dir;
    writeSound(dir / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
               sine(44100, 2, 440, 0.5, 0.2));
    ASSERT_EQ(RunPcmPack("-q -S .ref " + Quoted(dir / "a.wav")).status, 0);
    const Bytes stream = readFile(dir / "a.ref");
    struct Case {
        const char* closing;
        const char* options;
        int status;
    } cases[] = {
        {"<&- 2>&-", "-q", 0}, {">&- 2>&-", "-q", 0}, {"<&- >&- 2>&-", "-q", 0},
        {"<&- >&-", "", 0},    {"2>&-", "", 1},       {"<&- >&- 2>&-", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.closing);
        fs::remove(dir / "a.snd");
        std::string command = std::string(PCM_PACK_PATH) + " " + c.options + " " +
                              Quoted(dir / "a.wav") + " " + c.closing;
        int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status) << status;
        EXPECT_EQ(readFile(dir / "a.snd"), stream);
    }
}

bool holdsTemporaryFile(const TempDir& dir)
{
    for (const std::string& name : dir.list())
        if (name.rfind(".pcm-pack-", 0) == 0)
            return true;
    return false;
}

// Runs pcm-pack with the arguments, standard error into a pipe; its process.
pid_t startPcmPack(std::vector<std::string> arguments, int& messages)
{
    int ends[2];
    if (::pipe(ends) != 0)
        return -1;
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], 2);
        ::close(ends[0]);
        ::close(ends[1]);
        std::vector<char*> argv{const_cast<char*>(PCM_PACK_PATH)};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(PCM_PACK_PATH, argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    messages = ends[0];
    return child;
}

std::string readAll(int fd)
{
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(fd, chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// Without -f nothing is replaced, not even a file that comes to have the output's name while
// the stream is packed: the rename onto the name refuses, and the file says why.
TEST(PcmPack, KeepsAFileThatAppearsWhileItPacks)
{
    TempDir dir;
    writeSound(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
               sine(44100, 2, 440, 0.5, 20));
    int messages = -1;
    pid_t child = startPcmPack({"-q", dir / "long.wav"}, messages);
    ASSERT_GT(child, 0);
    for (int wait = 0; wait < 20000 && !holdsTemporaryFile(dir); ++wait)
        ::usleep(1000);
    EXPECT_TRUE(holdsTemporaryFile(dir));
    writeFile(dir / "long.snd", {7, 7, 7});
    std::string said = readAll(messages);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(said, "pcm-pack: Cannot write " + dir / "long.snd" +
                        ": the file exists already; -f replaces it\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"long.snd", "long.wav"}));
    EXPECT_EQ(readFile(dir / "long.snd"), (Bytes{7, 7, 7}));
}

// One stream to standard output, from a file or from standard input, proven before a byte goes
// out: the same bytes as the file it would have written.
TEST(PcmPack, WritesOneStreamToStandardOutput)
{
    TempDir dir;
    fs::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    Frames frames = sine(44100, 2, 440, 0.5, 0.3);
    writeSound(dir / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, frames);
    writeSound(dir / "a.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, frames);
    ASSERT_EQ(RunPcmPack(Quoted(dir / "a.wav")).status, 0);
    Bytes stream = readFile(dir / "a.snd");

    // The stream waits for its proof in the temporary folder, unnamed.
    ToolRun toOutput = RunPcmPack("-c " + Quoted(dir / "a.wav"));
    EXPECT_EQ(toOutput.status, 0);
    EXPECT_EQ(toOutput.out, text(stream));
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_TRUE(toOutput.err.starts_with("FileName : a.wav\nOutFile  : standard output\n"))
        << toOutput.err;
    for (const char* input : {"a.wav", "a.flac"}) {
        SCOPED_TRACE(input);
        ToolRun piped = RunCommand("cat " + Quoted(dir / input) + " | \"$PCM_PACK\" -");
        EXPECT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, text(stream));
        EXPECT_TRUE(
            piped.err.starts_with("FileName : standard input\nOutFile  : standard output\n"))
            << piped.err;
        // Kept in the temporary folder while it packs, unnamed.
        EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    }
    ToolRun nowhereToWait =
        RunCommand("TMPDIR=" + Quoted(dir / "none") + " \"$PCM_PACK\" -c " + Quoted(dir / "a.wav"));
    EXPECT_EQ(nowhereToWait.status, 1);
    EXPECT_EQ(nowhereToWait.out, "");
    EXPECT_NE(nowhereToWait.err.find("pcm-pack: Cannot write standard output: cannot keep it in "
                                     "the temporary folder until it is proven: No such file or "
                                     "directory\n"),
              std::string::npos)
        << nowhereToWait.err;
    ToolRun noTemporaryFolder = RunCommand(
        "cat " + Quoted(dir / "a.flac") + " | TMPDIR=" + Quoted(dir / "none") + " \"$PCM_PACK\" -");
    EXPECT_EQ(noTemporaryFolder.status, 1);
    EXPECT_EQ(noTemporaryFolder.out, "");
    EXPECT_NE(noTemporaryFolder.err.find("pcm-pack: Cannot read standard input: cannot keep a "
                                         "copy in the temporary folder: No such file or "
                                         "directory\n"),
              std::string::npos)
        << noTemporaryFolder.err;
    ToolRun bad = RunPcmPack("-c " + Quoted(dir / "a.snd"));
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    ToolRun full = RunPcmPack("-c " + Quoted(dir / "a.wav") + " >/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("pcm-pack: Cannot write standard output: No space left on device"),
              std::string::npos)
        << full.err;
    // A terminal takes no stream.
    if (std::system("command -v script >/dev/null") == 0) {
        ToolRun terminal =
            RunCommand("script -qec '\"$PCM_PACK\" -c " + Quoted(dir / "a.wav") + "' /dev/null");
        EXPECT_EQ(terminal.status, 2);
        EXPECT_NE(terminal.out.find("standard output is a terminal"), std::string::npos)
            << terminal.out;
    }
}

// One file named twice is packed once; the other name is skipped, which is no failure.
TEST(PcmPack, TakesAFileNamedTwiceOnce)
{
    TempDir dir;
    writeFile(dir / "a.wav", streamWave(Bytes(3000, 0x61), {}));
    ToolRun run = RunCommand("cd " + Quoted(dir.path()) + " && \"$PCM_PACK\" a.wav ./a.wav");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.ends_with("FileName : a.wav\nOutFile  : a.snd\n"
                                  "Skipped ./a.wav: named twice\n"
                                  "2 files: 1 packed, 1 skipped, 0 failed\n"))
        << run.err;
    EXPECT_EQ(decodeStreamFile(dir / "a.snd"), Bytes(3000, 0x61));
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"a.snd", "a.wav"}));
}

// Standard output that is the input's own file, however it is reached, gets nothing.
TEST(PcmPack, NeverWritesIntoItsOwnInput)
{
    TempDir dir;
    const Bytes wave = streamWave(Bytes(3000, 0x61), {});
    writeFile(dir / "a.wav", wave);
    fs::create_hard_link(dir / "a.wav", dir / "hard.wav");
    fs::create_symlink("a.wav", dir / "sym.wav");
    struct Case {
        std::string line;
        std::string said;
    } cases[] = {
        {"-c a.wav >> a.wav", "a.wav"},
        {"-c a.wav 1<> a.wav", "a.wav"},
        {"-c a.wav >> hard.wav", "a.wav"},
        {"-c sym.wav >> a.wav", "sym.wav"},
        {"- < a.wav >> sym.wav", "standard input"},
        {"- < hard.wav 1<> a.wav", "standard input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ToolRun run = RunCommand("cd " + Quoted(dir.path()) + " && \"$PCM_PACK\" -q " + c.line);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err,
                  "pcm-pack: Cannot pack " + c.said + ": standard output is the same file\n");
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFile(dir / "a.wav"), wave);
    }
}

// A pipe that nobody reads any more ends it as it ends a filter: by SIGPIPE, without a word.
TEST(PcmPack, AClosedPipeForTheStreamEndsItAsAFilter)
{
    TempDir dir;
    fs::create_directory(dir / "tmp");
    ScopedTmpdir tmp(dir / "tmp");
    // Noise packs to more than a pipe holds, so that the pipe closes while it goes out.
    Bytes samples;
    std::uint32_t state = 1;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1664525u + 1013904223u;
        samples.push_back(static_cast<std::uint8_t>(state >> 24));
    }
    writeFile(dir / "noise.wav", streamWave(samples, {}));
    ToolRun run = RunCommand("cd " + Quoted(dir.path()) +
                             " && { \"$PCM_PACK\" -c noise.wav 2>said; echo $? >status; } | "
                             "head -c 100 >/dev/null; cat status said");
    EXPECT_TRUE(run.out.starts_with("141\nFileName : noise.wav\nOutFile  : standard output\n"))
        << run.out;
    EXPECT_EQ(run.out.find("pcm-pack:"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
}

// A signal in the middle of a file takes the temporary file with it; the earlier output stays.
TEST(PcmPack, EndedBySignalLeavesNoTemporaryFile)
{
    TempDir dir;
    writeSound(dir / "long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2,
               sine(44100, 2, 440, 0.5, 120));
    writeFile(dir / "long.snd", {7, 7, 7});
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::fflush(nullptr);
        pid_t child = ::fork();
        if (child == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            std::string input = dir / "long.wav";
            ::execl(PCM_PACK_PATH, PCM_PACK_PATH, "-f", input.c_str(), nullptr);
            ::_exit(127);
        }
        for (int wait = 0; wait < 20000 && !holdsTemporaryFile(dir); ++wait)
            ::usleep(1000);
        ASSERT_TRUE(holdsTemporaryFile(dir));
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"long.snd", "long.wav"}));
        EXPECT_EQ(readFile(dir / "long.snd"), (Bytes{7, 7, 7}));
    }
}

} // namespace
