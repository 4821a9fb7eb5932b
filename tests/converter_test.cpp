// The batch on the library itself, as both faces run it: the files converted one after another,
// what each is told, the counts and the closing line; batches nested in a file's conversion; and
// every way a file can fail without losing or corrupting anything, which pcm-extract reports too.
#include "support/CaseNames.h"
#include "support/Streams.h"
#include "support/TempDir.h"
#include "support/Tool.h"

#include "extract/Extraction.h"
#include "support/Batches.h"

#include <crt/fault_seam.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using batch::Outcome;
using crt::testing::FileCall;

namespace {

const Bytes kRaw = {0x00, 0x7F, 0x00, 0x7F, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70};

Bytes expectedWave() { return waveFile(unsignedSamples(kRaw)); }

// What a batch tells, and what a test does at its events.
class Recorder : public batch::BatchEvents {
public:
    void FileStarted(const batch::FileNames& names) override
    {
        started.push_back(names.input.str() + " -> " + names.output.str());
        if (onStart)
            onStart(names);
    }
    void Group() override {}
    void Tenth(int tenth) override
    {
        if (tenth == 3 && atThirtyPercent) {
            std::function<void()> act = std::move(atThirtyPercent);
            atThirtyPercent = nullptr;
            act();
        }
    }
    void FileEnded(const batch::FileResult& result) override { results.push_back(result); }
    void CommitFailed(const batch::FileResult& result) override { lost.push_back(result); }

    std::vector<std::string> started; // "input -> output", as each file's names are shown
    std::vector<batch::FileResult> results;
    std::vector<batch::FileResult> lost; // told again, failed at their commit
    std::function<void(const batch::FileNames&)> onStart;
    std::function<void()> atThirtyPercent; // once, when a file is 30% through
};

// The text with each "{dir}" made the folder's path.
std::string in(const TempDir& dir, std::string text)
{
    for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;)
        text.replace(at, 5, dir.path());
    return text;
}

bool isFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

// Six folders of 60 letters: a path past the 259 bytes of Windows' old limit.
std::string longFolder()
{
    std::string folder;
    for (int i = 0; i < 6; ++i)
        folder += (i == 0 ? "" : "/") + std::string(60, static_cast<char>('a' + i));
    return folder;
}

// A file of a batch as the batch tells it.
struct Told {
    std::string names; // "input -> output"
    Outcome outcome;
    std::string message = "";
    std::string warning = "";
};

// A batch and what it must tell and leave. In the texts, "{dir}" stands for the folder's path.
struct BatchCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    std::vector<std::string> inputs; // in the folder
    batch::BatchOptions options;
    std::vector<Told> told;
    std::string counts;                   // BatchResult::Counts()
    std::string summary;                  // the closing line; empty when there is none
    std::vector<std::string> filesAfter;  // everything in the folder; empty: not checked
    std::map<std::string, Bytes> outputs; // what these files hold afterwards
    // A fault in the file calls while the batch runs.
    std::function<crt::testing::FaultHook()> inject;
    // Done as a file's names are told.
    std::function<void(const TempDir&, const batch::FileNames&)> atStart;
};

std::vector<BatchCase> batches()
{
    const std::string longRaw(200000, 0x44);
    return {
        {.name = "each output beside its input, in its folder",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directory(d / "a");
                 fs::create_directory(d / "b");
                 writeFile(d / "a/one.snd", literalStream(kRaw));
                 writeFile(d / "b/two.dat", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
             },
         .inputs = {"a/one.snd", "b/two.dat"},
         .told = {{"one.snd -> one.WAV", Outcome::Converted},
                  {"two.dat -> two.WAV", Outcome::Converted}},
         .counts = "2 files: 2 converted, 0 skipped, 0 failed",
         .filesAfter = {"a", "a/one.WAV", "a/one.snd", "b", "b/two.WAV", "b/two.dat"},
         .outputs = {{"a/one.WAV", expectedWave()},
                     {"b/two.WAV", waveFile({0x80, 0xFF, 0x80, 0xFF, 0x80, 0xFF, 0x00})}}},
        {.name = "a longer earlier output is replaced whole",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "s.snd", literalStream(kRaw));
                 writeFile(d / "s.WAV", Bytes(5000, 0x33));
             },
         .inputs = {"s.snd"},
         .told = {{"s.snd -> s.WAV", Outcome::Converted}},
         .counts = "1 file: 1 converted, 0 skipped, 0 failed",
         .filesAfter = {"s.WAV", "s.snd"},
         .outputs = {{"s.WAV", expectedWave()}}},
        {.name = "into an output folder under the inputs' names",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directory(d / "in");
                 fs::create_directory(d / "out");
                 writeFile(d / "in/a.snd", literalStream(kRaw));
                 writeFile(d / "in/b.snd", literalStream({1, 2, 3}));
             },
         .inputs = {"in/a.snd", "in/b.snd"},
         .options = {.outputFolder = "{dir}/out"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted}, {"b.snd -> b.WAV", Outcome::Converted}},
         .counts = "2 files: 2 converted, 0 skipped, 0 failed",
         .filesAfter = {"in", "in/a.snd", "in/b.snd", "out", "out/a.WAV", "out/b.WAV"},
         .outputs = {{"out/a.WAV", expectedWave()},
                     {"out/b.WAV", waveFile(unsignedSamples({1, 2, 3}))}}},
        {.name = "a file that fails does not stop the batch, nor is it hidden by later files",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 writeFile(d / "c.snd", literalStream(kRaw));
             },
         .inputs = {"a.snd", "b.snd", "c.snd"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"b.snd -> b.WAV", Outcome::Failed,
                   "Cannot open b.snd: No such file or directory"},
                  {"c.snd -> c.WAV", Outcome::Converted}},
         .counts = "3 files: 2 converted, 0 skipped, 1 failed",
         .summary = "Done. 1 of 3 files failed: Cannot open b.snd: No such file or directory",
         .filesAfter = {"a.WAV", "a.snd", "c.WAV", "c.snd"},
         .outputs = {{"a.WAV", expectedWave()}, {"c.WAV", expectedWave()}}},
        {.name = "two inputs of one output: the first one's output stays",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 writeFile(d / "a.dat", literalStream({1, 2}));
             },
         .inputs = {"a.snd", "a.dat"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"a.dat -> a.WAV", Outcome::Failed,
                   "Cannot convert a.dat: a.WAV was already written from a.snd"}},
         .counts = "2 files: 1 converted, 0 skipped, 1 failed",
         .summary = "Done. 1 of 2 files failed: Cannot convert a.dat: a.WAV was already written "
                    "from a.snd",
         .filesAfter = {"a.WAV", "a.dat", "a.snd"},
         .outputs = {{"a.WAV", expectedWave()}}},
        // Taken once: the second name would only write the same output again.
        {.name = "one file named twice, in messages that name the paths as given",
         .arrange = [](const TempDir& d) { writeFile(d / "a.snd", literalStream(kRaw)); },
         .inputs = {"a.snd", "./a.snd"},
         .options = {.pathsInMessages = true},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"a.snd -> a.WAV", Outcome::Kept, "Skipped {dir}/./a.snd: named twice"}},
         .counts = "2 files: 1 converted, 1 skipped, 0 failed",
         .filesAfter = {"a.WAV", "a.snd"},
         .outputs = {{"a.WAV", expectedWave()}}},
        {.name = "one file named twice into an output folder, by a link to its folder",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directory(d / "in");
                 fs::create_directory(d / "out");
                 fs::create_directory_symlink("in", d / "link");
                 writeFile(d / "in/a.snd", literalStream(kRaw));
             },
         .inputs = {"in/a.snd", "link/a.snd"},
         .options = {.outputFolder = "{dir}/out"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"a.snd -> a.WAV", Outcome::Kept, "Skipped a.snd: named twice"}},
         .counts = "2 files: 1 converted, 1 skipped, 0 failed",
         .outputs = {{"out/a.WAV", expectedWave()}}},
        // Two names of one file with outputs of their own: each name gets its output.
        {.name = "one file by two names of its own, each converted",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 fs::create_hard_link(d / "a.snd", d / "b.snd");
             },
         .inputs = {"a.snd", "b.snd"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted}, {"b.snd -> b.WAV", Outcome::Converted}},
         .counts = "2 files: 2 converted, 0 skipped, 0 failed",
         .filesAfter = {"a.WAV", "a.snd", "b.WAV", "b.snd"},
         .outputs = {{"a.WAV", expectedWave()}, {"b.WAV", expectedWave()}}},
        {.name = "two inputs of one output in an output folder, by the paths as given",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directory(d / "in");
                 fs::create_directory(d / "out");
                 writeFile(d / "in/a.snd", literalStream(kRaw));
                 writeFile(d / "in/a.dat", literalStream({1, 2}));
             },
         .inputs = {"in/a.snd", "in/a.dat"},
         .options = {.outputFolder = "{dir}/out", .pathsInMessages = true},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"a.dat -> a.WAV", Outcome::Failed,
                   "Cannot convert {dir}/in/a.dat: {dir}/out/a.WAV was already written from "
                   "{dir}/in/a.snd"}},
         .counts = "2 files: 1 converted, 0 skipped, 1 failed",
         .summary = "Done. 1 of 2 files failed: Cannot convert {dir}/in/a.dat: {dir}/out/a.WAV "
                    "was already written from {dir}/in/a.snd",
         .filesAfter = {"in", "in/a.dat", "in/a.snd", "out", "out/a.WAV"},
         .outputs = {{"out/a.WAV", expectedWave()}}},
        // Told apart by what the file system holds, not by their names: a second name that
        // reaches the first file's output (as a name in other letters does where letter case
        // is ignored) does not let a later file replace it.
        {.name = "an output of the batch is not replaced through another name",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 writeFile(d / "b.snd", literalStream({1, 2, 3}));
             },
         .inputs = {"a.snd", "b.snd"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"b.snd -> b.WAV", Outcome::Failed,
                   "Cannot convert b.snd: b.WAV was already written from a.snd"}},
         .counts = "2 files: 1 converted, 0 skipped, 1 failed",
         .summary =
             "Done. 1 of 2 files failed: Cannot convert b.snd: b.WAV was already written from "
             "a.snd",
         .filesAfter = {"a.WAV", "a.snd", "b.WAV", "b.snd"},
         .outputs = {{"a.WAV", expectedWave()}, {"b.WAV", expectedWave()}},
         .atStart =
             [](const TempDir& d, const batch::FileNames& names) {
                 if (names.input == "b.snd")
                     fs::create_hard_link(d / "a.WAV", d / "b.WAV");
             }},
        {.name = "an output that exists is kept and its file skipped, not failed",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 writeFile(d / "b.snd", literalStream(kRaw));
                 writeFile(d / "a.WAV", {5, 5});
             },
         .inputs = {"a.snd", "b.snd"},
         .options = {.existing = batch::Existing::Keep},
         .told = {{"a.snd -> a.WAV", Outcome::Kept, "Skipped a.snd: a.WAV exists already"},
                  {"b.snd -> b.WAV", Outcome::Converted}},
         .counts = "2 files: 1 converted, 1 skipped, 0 failed",
         .filesAfter = {"a.WAV", "a.snd", "b.WAV", "b.snd"},
         .outputs = {{"a.WAV", {5, 5}}, {"b.WAV", expectedWave()}}},
        {.name = "a kept output in an output folder, by the paths as given",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directory(d / "in");
                 fs::create_directory(d / "out");
                 writeFile(d / "in/a.snd", literalStream(kRaw));
                 writeFile(d / "out/a.WAV", {5, 5});
             },
         .inputs = {"in/a.snd"},
         .options = {.outputFolder = "{dir}/out",
                     .existing = batch::Existing::Keep,
                     .pathsInMessages = true},
         .told = {{"a.snd -> a.WAV", Outcome::Kept,
                   "Skipped {dir}/in/a.snd: {dir}/out/a.WAV exists already"}},
         .counts = "1 file: 0 converted, 1 skipped, 0 failed",
         .outputs = {{"out/a.WAV", {5, 5}}}},
        {.name = "a folder at the output name is no output to keep",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "x.snd", literalStream(kRaw));
                 fs::create_directory(d / "x.WAV");
             },
         .inputs = {"x.snd"},
         .options = {.existing = batch::Existing::Keep},
         .told = {{"x.snd -> x.WAV", Outcome::Failed,
                   "Cannot write x.WAV: a folder has that name"}},
         .counts = "1 file: 0 converted, 0 skipped, 1 failed",
         .filesAfter = {"x.WAV", "x.snd"}},
        {.name = "a stream cut inside its last token is converted with a warning",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "cut.snd", {0x80, 0x05});   // a reference without its second byte
                 writeFile(d / "whole.snd", {0x00, 0x41}); // a flag byte and its one literal
             },
         .inputs = {"cut.snd", "whole.snd"},
         .told = {{"cut.snd -> cut.WAV", Outcome::Converted, "",
                   "cut.snd: the stream ends inside a token; the file may be cut short"},
                  {"whole.snd -> whole.WAV", Outcome::Converted}},
         .counts = "2 files: 2 converted, 0 skipped, 0 failed",
         .filesAfter = {"cut.WAV", "cut.snd", "whole.WAV", "whole.snd"},
         .outputs = {{"cut.WAV", waveFile({0x80})}, {"whole.WAV", waveFile({0xC1})}}},
        {.name = "what cannot be converted fails and counts as failed",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "song.wav", waveFile({1, 2, 3}));
                 writeFile(d / "empty.snd", {});
                 ::mkfifo((d / "fifo.snd").c_str(), 0644);
             },
         .inputs = {"song.wav", "empty.snd", "fifo.snd"},
         .told = {{"song.wav -> song.WAV", Outcome::Failed, "song.wav is a WAV file already"},
                  {"empty.snd -> empty.WAV", Outcome::Failed,
                   "Cannot convert empty.snd: the file is empty"},
                  {"fifo.snd -> fifo.WAV", Outcome::Failed,
                   "Cannot convert fifo.snd: not a regular file"}},
         .counts = "3 files: 0 converted, 0 skipped, 3 failed",
         .summary = "Done. 3 of 3 files failed.",
         .filesAfter = {"empty.snd", "fifo.snd", "song.wav"},
         .outputs = {{"song.wav", waveFile({1, 2, 3})}}},
        {.name = "messages name the paths as given, the names shown the files",
         .arrange =
             [](const TempDir& d) {
                 for (const char* folder : {"x", "y", "y/a.WAV"})
                     fs::create_directory(d / folder);
                 writeFile(d / "x/a.snd", {0x80, 0x05});
                 writeFile(d / "y/a.snd", {0x00, 0x41});
             },
         .inputs = {"x/a.snd", "y/a.snd", "z/a.snd"},
         .options = {.pathsInMessages = true},
         .told = {{"a.snd -> a.WAV", Outcome::Converted, "",
                   "{dir}/x/a.snd: the stream ends inside a token; the file may be cut short"},
                  {"a.snd -> a.WAV", Outcome::Failed,
                   "Cannot write {dir}/y/a.WAV: a folder has that name"},
                  {"a.snd -> a.WAV", Outcome::Failed,
                   "Cannot open {dir}/z/a.snd: No such file or directory"}},
         .counts = "3 files: 1 converted, 0 skipped, 2 failed",
         .summary = "Done. 2 of 3 files failed.",
         .filesAfter = {"x", "x/a.WAV", "x/a.snd", "y", "y/a.WAV", "y/a.snd"}},
        {.name = "paths longer than 259 bytes are converted",
         .arrange =
             [](const TempDir& d) {
                 fs::create_directories(d / longFolder());
                 writeFile(d / (longFolder() + "/long.snd"), literalStream(kRaw));
             },
         .inputs = {longFolder() + "/long.snd"},
         .told = {{"long.snd -> long.WAV", Outcome::Converted}},
         .counts = "1 file: 1 converted, 0 skipped, 0 failed",
         .outputs = {{longFolder() + "/long.WAV", expectedWave()}}},
        // Opened in turn: a.snd, its temporary file, x.snd, its temporary file.
        {.name = "memory that runs out fails the file that needed it, and the batch goes on",
         .arrange =
             [](const TempDir& d) {
                 writeFile(d / "a.snd", literalStream(kRaw));
                 writeFile(d / "x.snd", literalStream(Bytes(200000, 0x44)));
                 writeFile(d / "b.snd", literalStream(kRaw));
             },
         .inputs = {"a.snd", "x.snd", "b.snd"},
         .told = {{"a.snd -> a.WAV", Outcome::Converted},
                  {"x.snd -> x.WAV", Outcome::Failed, "Cannot convert x.snd: out of memory"},
                  {"b.snd -> b.WAV", Outcome::Converted}},
         .counts = "3 files: 2 converted, 0 skipped, 1 failed",
         .summary = "Done. 1 of 3 files failed: Cannot convert x.snd: out of memory",
         .filesAfter = {"a.WAV", "a.snd", "b.WAV", "b.snd", "x.snd"},
         .outputs = {{"a.WAV", expectedWave()}, {"b.WAV", expectedWave()}},
         .inject =
             [] {
                 return [opens = 0](FileCall call, int, std::size_t) mutable {
                     if (call == FileCall::Open)
                         ++opens;
                     if (call == FileCall::Write && opens == 4) {
                         ++opens;
                         throw std::bad_alloc();
                     }
                     return 0;
                 };
             }},
    };
}

void PrintTo(const BatchCase& c, std::ostream* out) { *out << c.name; }

class BatchTest : public ::testing::TestWithParam<BatchCase> {
protected:
    TempDir dir;
};

TEST_P(BatchTest, FollowsTheBatchRules)
{
    const BatchCase& c = GetParam();
    if (c.arrange)
        c.arrange(dir);
    std::vector<AnsiString> paths;
    for (const std::string& input : c.inputs)
        paths.emplace_back(dir / input);
    Recorder events;
    if (c.atStart)
        events.onStart = [&](const batch::FileNames& names) { c.atStart(dir, names); };
    batch::BatchOptions options = c.options;
    options.outputFolder = AnsiString(in(dir, options.outputFolder.str()));
    std::optional<crt::testing::ScopedFaultHook> hook;
    if (c.inject)
        hook.emplace(c.inject());
    batch::BatchResult batch = ConvertFiles(paths, events, options);
    hook.reset();

    ASSERT_EQ(events.results.size(), c.told.size());
    std::vector<const batch::FileResult*> failed;
    for (std::size_t i = 0; i < c.told.size(); ++i) {
        SCOPED_TRACE(c.inputs[i]);
        const batch::FileResult& result = events.results[i];
        EXPECT_EQ(events.started[i], c.told[i].names);
        EXPECT_EQ(result.path, paths[i]);
        EXPECT_EQ(result.outcome, c.told[i].outcome);
        EXPECT_EQ(result.message, in(dir, c.told[i].message));
        EXPECT_EQ(result.warning, in(dir, c.told[i].warning).c_str());
        if (result.outcome == Outcome::Failed)
            failed.push_back(&result);
    }
    EXPECT_EQ(batch.Counts(), c.counts.c_str());
    EXPECT_EQ(batch.FailureSummary(), in(dir, c.summary).c_str());
    // The failures are kept in the order they ended, each with its path and why.
    ASSERT_EQ(batch.failures.size(), failed.size());
    for (std::size_t i = 0; i < failed.size(); ++i) {
        EXPECT_EQ(batch.failures[i].path, failed[i]->path);
        EXPECT_EQ(batch.failures[i].message, failed[i]->message.view());
    }
    if (!c.filesAfter.empty()) {
        EXPECT_EQ(dir.listAll(), c.filesAfter);
    }
    for (const auto& [name, bytes] : c.outputs)
        EXPECT_EQ(readFile(dir / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Batches, BatchTest, ::testing::ValuesIn(batches()), NameFromCase());

std::uint32_t le32(const Bytes& file, std::size_t at)
{
    return file[at] | file[at + 1] << 8 | file[at + 2] << 16 |
           static_cast<std::uint32_t>(file[at + 3]) << 24;
}

// An output is the header, with the sizes of what follows, then every decoded byte: a group
// of eight literals and its flag byte, less, more and two of them.
class OutputLayoutTest : public ::testing::TestWithParam<std::size_t> {
protected:
    TempDir dir;
};

TEST_P(OutputLayoutTest, HoldsEveryDecodedByteBehindTheHeader)
{
    std::size_t n = GetParam();
    Bytes raw;
    for (std::size_t i = 0; i < n; ++i)
        raw.push_back(static_cast<std::uint8_t>(i * 7));
    writeFile(dir / "s.snd", literalStream(raw));
    Recorder events;
    ConvertFiles({AnsiString(dir / "s.snd")}, events);
    Bytes file = readFile(dir / "s.WAV");
    ASSERT_EQ(file.size(), 44 + n);
    EXPECT_EQ(le32(file, 4), 36 + n); // RIFF size: the file less 8
    EXPECT_EQ(le32(file, 40), n);     // data size
    EXPECT_EQ(file, waveFile(unsignedSamples(raw)));
}

INSTANTIATE_TEST_SUITE_P(Sizes, OutputLayoutTest, ::testing::Values(1, 12, 16, 1000));

// Beside a folder whose path is near the longest the system takes, the temporary name is no
// longer than the target's: a target that fits is written.
TEST(Batch, AFolderNearThePathLimitTakesItsOutput)
{
    TempDir dir;
    const std::size_t longest = PATH_MAX - 1; // the terminating zero counts
    std::string folder = dir.path();
    while (folder.size() + 1 + 6 < longest) {
        std::size_t room = longest - 6 - folder.size() - 1;
        folder += "/" + std::string(std::min<std::size_t>(room, 200), 'd');
        fs::create_directory(folder);
    }
    ASSERT_EQ((folder + "/x.snd").size(), longest);
    writeFile(folder + "/x.snd", literalStream(kRaw));
    writeFile(folder + "/x.WAV", {7});
    Recorder events;
    ConvertFiles({AnsiString(folder + "/x.snd")}, events);
    ASSERT_EQ(events.results.size(), 1u);
    EXPECT_EQ(events.results[0].outcome, Outcome::Converted) << events.results[0].message;
    EXPECT_EQ(readFile(folder + "/x.WAV"), expectedWave());
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"x.WAV", "x.snd"}));
}

// The new file's data reaches the disk before its name does, and the folder's entries once the
// names are in place: once for the batch, before its last file is told done. A folder that
// cannot be flushed fails every file whose output it holds, which may not outlast a power cut.
TEST(Batch, FlushesTheDataBeforeTheRenameAndTheFolderOnce)
{
    TempDir dir;
    for (const char* name : {"a.snd", "b.snd", "c.snd"})
        writeFile(dir / name, literalStream(kRaw));
    writeFile(dir / "a.WAV", {7, 7, 7});
    std::vector<std::string> calls;
    bool folderFails = false;
    Recorder events;
    crt::testing::ScopedFaultHook hook([&](FileCall call, int fd, std::size_t) {
        if (call == FileCall::Sync && isFolder(fd)) {
            calls.push_back("flush folder after " + std::to_string(events.results.size()) +
                            " done");
            return folderFails ? EIO : 0;
        }
        if (call == FileCall::Sync)
            calls.push_back("flush data");
        if (call == FileCall::Close && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY)
            calls.push_back("close");
        if (call == FileCall::Rename)
            calls.push_back("rename");
        return 0;
    });
    batch::Batch batcher;
    extract::Extraction extraction;
    batch::BatchResult batch = batcher.Run(
        {AnsiString(dir / "a.snd"), AnsiString(dir / "b.snd"), AnsiString(dir / "c.snd")},
        extraction, events);
    EXPECT_EQ(batch.converted, 3u);
    std::vector<std::string> oneFile = {"flush data", "close", "rename"};
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), oneFile.begin(), oneFile.end());
    expected.push_back("flush folder after 2 done");
    EXPECT_EQ(calls, expected);

    // Every output of the folder fails, the ones told done before told again; also where the
    // last file failed on its own.
    folderFails = true;
    struct Run {
        std::vector<std::string> inputs;
        std::vector<std::string> lost;
        std::string summary;
    } runs[] = {
        {{"a.snd", "b.snd"},
         {"Cannot write a.WAV: Input/output error"},
         "Done. 2 of 2 files failed."},
        {{"a.snd", "missing.snd"},
         {"Cannot write a.WAV: Input/output error"},
         "Done. 2 of 2 files failed."},
        {{"missing.snd", "a.snd"}, {}, "Done. 2 of 2 files failed."},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.inputs[0] + " " + run.inputs[1]);
        events.results.clear();
        events.lost.clear();
        batch = batcher.Run({AnsiString(dir / run.inputs[0]), AnsiString(dir / run.inputs[1])},
                            extraction, events);
        EXPECT_EQ(batch.FailureSummary(), run.summary);
        EXPECT_EQ(batch.converted, 0u);
        std::vector<std::string> lost;
        for (const batch::FileResult& file : events.lost)
            lost.push_back(file.message.str());
        EXPECT_EQ(lost, run.lost);
        EXPECT_EQ(events.results.back().message.str().find("Cannot "), 0u);
        EXPECT_EQ(readFile(dir / "a.WAV"), expectedWave());
    }
}

// A batch converted in the middle of a file's conversion (a drop handled then) may not touch
// what the interrupted conversion holds: its input, its output or its temporary file, however
// it is named. The interrupted file goes on to its end.
struct NestedCase {
    const char* name;
    // What the nested batch converts, once busy.snd is 30% through.
    std::function<std::string(const TempDir&)> nestedInput;
    std::string message; // what the nested file is told; "{tmp}" is the temporary file's name
    // The very file the interrupted one converts into the same output is skipped, not failed.
    Outcome outcome = Outcome::Failed;
};

std::vector<NestedCase> nestedCases()
{
    const std::string inUse = ": the conversion in progress is using it";
    return {
        {"its input", [](const TempDir& d) { return d / "busy.snd"; },
         "Skipped busy.snd: the conversion in progress is converting it", Outcome::Kept},
        {"its input by another name",
         [](const TempDir& d) {
             fs::create_hard_link(d / "busy.snd", d / "other.snd");
             return d / "other.snd";
         },
         "Cannot convert other.snd" + inUse},
        {"another input of its output",
         [](const TempDir& d) {
             writeFile(d / "busy.dat", literalStream(kRaw));
             return d / "busy.dat";
         },
         "Cannot convert busy.dat" + inUse},
        {"its temporary file",
         [](const TempDir& d) {
             for (const std::string& name : d.list())
                 if (name.rfind(".pcm-extract-", 0) == 0)
                     return d / name;
             return std::string("no temporary file");
         },
         "Cannot convert {tmp}" + inUse},
    };
}

void PrintTo(const NestedCase& c, std::ostream* out) { *out << c.name; }

class NestedTest : public ::testing::TestWithParam<NestedCase> {
protected:
    TempDir dir;
};

TEST_P(NestedTest, LeavesAloneWhatTheInterruptedFileHolds)
{
    const NestedCase& c = GetParam();
    // Long enough that the temporary file holds samples by then: an empty one is refused as
    // empty before it is found in use.
    Bytes longRaw(300000, 0x22);
    writeFile(dir / "busy.snd", literalStream(longRaw));
    batch::Batch batcher;
    extract::Extraction extraction;
    Recorder events, nested;
    std::string nestedInput;
    events.atThirtyPercent = [&] {
        nestedInput = c.nestedInput(dir);
        batcher.Run({AnsiString(nestedInput)}, extraction, nested);
    };
    batch::BatchResult batch = batcher.Run({AnsiString(dir / "busy.snd")}, extraction, events);
    ASSERT_EQ(nested.results.size(), 1u);
    std::string message = c.message;
    if (std::size_t at = message.find("{tmp}"); at != std::string::npos)
        message.replace(at, 5, fs::path(nestedInput).filename().string());
    EXPECT_EQ(nested.results[0].outcome, c.outcome);
    EXPECT_EQ(nested.results[0].message, message);
    EXPECT_EQ(batch.converted, 1u);
    EXPECT_EQ(readFile(dir / "busy.WAV"), waveFile(unsignedSamples(longRaw)));
    for (const std::string& name : dir.list())
        EXPECT_EQ(name.rfind(".pcm-extract-", 0), std::string::npos) << name << " is left";
}

INSTANTIATE_TEST_SUITE_P(Nested, NestedTest, ::testing::ValuesIn(nestedCases()), NameFromCase());

// Nor does the interrupted file replace what the nested batch wrote, under whatever name.
TEST(Batch, TheInterruptedFileDoesNotReplaceWhatTheNestedBatchWrote)
{
    TempDir dir;
    Bytes longRaw(4000, 0x22);
    writeFile(dir / "busy.snd", literalStream(longRaw));
    writeFile(dir / "other.snd", literalStream(kRaw));
    batch::Batch batcher;
    extract::Extraction extraction;
    Recorder events, nested;
    events.atThirtyPercent = [&] {
        batcher.Run({AnsiString(dir / "other.snd")}, extraction, nested);
        fs::create_hard_link(dir / "other.WAV", dir / "busy.WAV");
    };
    batch::BatchResult batch = batcher.Run({AnsiString(dir / "busy.snd")}, extraction, events);
    ASSERT_EQ(nested.results.size(), 1u);
    EXPECT_EQ(nested.results[0].outcome, Outcome::Converted);
    EXPECT_EQ(batch.failures.size(), 1u);
    EXPECT_EQ(events.results.at(0).message,
              "Cannot convert busy.snd: busy.WAV was already written from other.snd");
    EXPECT_EQ(readFile(dir / "other.WAV"), expectedWave());
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"busy.WAV", "busy.snd", "other.WAV", "other.snd"}));
}

// How a case runs: in this process, or in a child process with a file-size limit (a full disk
// at that size), as an unprivileged user (so that permissions hold when the tests run as root)
// or with the test's folder on a read-only mount of its own.
struct Setting {
    bool unprivileged = false;
    long long fileSizeLimit = -1; // bytes, -1 for none
    bool readOnlyMount = false;
    uid_t uid = 65534;                   // the unprivileged user
    std::vector<gid_t> groups = {65534}; // its group, then any others it is a member of
};

// What runWith returns when the case cannot be set up here (no right to mount, say).
const std::string kNotHere = "not here: ";

// The folder mounted on itself read-only, in a mount namespace of this process's own.
std::string mountReadOnly(const std::string& folder)
{
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        return kNotHere + "cannot mount " + folder + " read-only: " + std::strerror(errno);
    return "";
}

// Runs check, in a child process when the setting asks for one; returns what it found wrong,
// empty when nothing.
std::string runWith(const Setting& setting, const std::string& folder,
                    const std::function<std::string()>& check)
{
    if (!setting.unprivileged && setting.fileSizeLimit < 0 && !setting.readOnlyMount)
        return check();
    if (setting.unprivileged)
        ShareToolWithOtherUsers();
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return "pipe failed";
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0)
        return "fork failed";
    if (child == 0) {
        ::close(pipeFds[0]);
        std::string found;
        if (setting.fileSizeLimit >= 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            auto limit = static_cast<rlim_t>(setting.fileSizeLimit);
            rlimit rl = {limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &rl);
        }
        if (setting.readOnlyMount)
            found = mountReadOnly(folder);
        if (found.empty() && setting.unprivileged && ::geteuid() == 0 &&
            (::setgroups(setting.groups.size() - 1, setting.groups.data() + 1) != 0 ||
             ::setgid(setting.groups[0]) != 0 || ::setuid(setting.uid) != 0))
            found = "cannot become an unprivileged user";
        if (found.empty())
            found = check();
        for (std::size_t done = 0; done < found.size();) {
            ssize_t put = ::write(pipeFds[1], found.data() + done, found.size() - done);
            if (put <= 0)
                break;
            done += static_cast<std::size_t>(put);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string found;
    char chunk[256];
    for (ssize_t got; (got = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;)
        found.append(chunk, static_cast<std::size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        found += "the child process did not end normally";
    return found;
}

// Collects what a check finds wrong.
class Findings {
public:
    void expect(bool ok, const std::string& what)
    {
        if (!ok)
            text_ += what + "\n";
    }
    std::string text() const { return text_; }

private:
    std::string text_;
};

// What a file held before the batch; the bytes are kept for readable files of up to 1 MiB.
struct FileState {
    std::uintmax_t size = 0;
    fs::file_time_type modified;
    Bytes bytes;
    friend bool operator==(const FileState&, const FileState&) = default;
};

std::map<std::string, FileState> regularFiles(const TempDir& dir)
{
    std::map<std::string, FileState> files;
    for (const std::string& name : dir.listAll()) {
        std::string path = dir / name;
        if (!fs::is_regular_file(path))
            continue;
        FileState state{fs::file_size(path), fs::last_write_time(path), {}};
        if (state.size <= (1u << 20) && ::access(path.c_str(), R_OK) == 0)
            state.bytes = readFile(path);
        files[name] = state;
    }
    return files;
}

// Fails the 44-byte write at the start of a file: the header, written last.
int headerWriteFails(FileCall call, int fd, std::size_t size)
{
    return call == FileCall::Write && size == 44 && ::lseek(fd, 0, SEEK_CUR) == 0 ? ENOSPC : 0;
}

int outputCloseFails(FileCall call, int fd, std::size_t)
{
    return call == FileCall::Close && (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY ? EIO : 0;
}

// The nth call of a kind fails, or the nth to the last.
crt::testing::FaultHook nthFails(FileCall kind, int nth, int code, int last = 0)
{
    return [kind, nth, code, last = std::max(nth, last), seen = 0](FileCall call, int,
                                                                   std::size_t) mutable {
        return call == kind && ++seen >= nth && seen <= last ? code : 0;
    };
}

// The flush of a file's data to the disk fails, not that of a folder.
int dataFlushFails(FileCall call, int fd, std::size_t)
{
    return call == FileCall::Sync && !isFolder(fd) ? EIO : 0;
}

// Memory runs out in the middle of the decode, at the second block written.
crt::testing::FaultHook memoryRunsOut()
{
    return [seen = 0](FileCall call, int, std::size_t) mutable {
        if (call == FileCall::Write && ++seen == 2)
            throw std::bad_alloc();
        return 0;
    };
}

// Each fault: the message, every file in the folder afterwards (no temporary file among them),
// and how the fault is made. A row whose message is "Done." converts.
struct Fault {
    const char* name;
    std::function<std::string(const TempDir&)> arrange; // returns the path to convert
    const char* message;
    std::vector<std::string> filesAfter;
    Setting setting;
    crt::testing::FaultHook inject; // a fault in the file calls; pcm-extract cannot be given one
};

Bytes bigStream() { return literalStream(Bytes(200000, 0x44)); }

// s.snd to convert, and an earlier s.WAV that a failed conversion must leave as it is.
std::string withEarlierOutput(const TempDir& d)
{
    writeFile(d / "s.snd", literalStream(kRaw));
    writeFile(d / "s.WAV", {7, 7, 7});
    return d / "s.snd";
}

// big.snd, long enough to fail in the middle, and an earlier big.WAV.
std::string withBigEarlierOutput(const TempDir& d)
{
    writeFile(d / "big.snd", bigStream());
    writeFile(d / "big.WAV", {7, 7, 7});
    return d / "big.snd";
}

// n.snd to convert, with no earlier output.
std::string withNewInput(const TempDir& d)
{
    writeFile(d / "n.snd", literalStream(kRaw));
    return d / "n.snd";
}

std::vector<Fault> faults()
{
    return {
        {"missing input",
         [](const TempDir& d) { return d / "gone.snd"; },
         "Cannot open gone.snd: No such file or directory",
         {}},
        {"a folder as input",
         [](const TempDir& d) {
             fs::create_directory(d / "folder.snd");
             return d / "folder.snd";
         },
         "Cannot open folder.snd: Is a directory",
         {"folder.snd"}},
        {"a named pipe as input",
         [](const TempDir& d) {
             ::mkfifo((d / "pipe.snd").c_str(), 0644); // no writer: opening it would wait
             return d / "pipe.snd";
         },
         "Cannot convert pipe.snd: not a regular file",
         {"pipe.snd"}},
        {"a link to a device as input",
         [](const TempDir& d) {
             fs::create_symlink("/dev/zero", d / "zero.snd");
             return d / "zero.snd";
         },
         "Cannot convert zero.snd: not a regular file",
         {"zero.snd"}},
        {"empty input",
         [](const TempDir& d) {
             writeFile(d / "empty.snd", {});
             return d / "empty.snd";
         },
         "Cannot convert empty.snd: the file is empty",
         {"empty.snd"}},
        {"larger than 4 GB",
         [](const TempDir& d) {
             writeFile(d / "huge.snd", {});
             fs::resize_file(d / "huge.snd", 0x100000001ull); // sparse: takes no space
             return d / "huge.snd";
         },
         "Cannot convert huge.snd: larger than 4 GB",
         {"huge.snd"}},
        {"a WAV file as input",
         [](const TempDir& d) {
             writeFile(d / "song.wav", waveFile({1, 2, 3}));
             return d / "song.wav";
         },
         "song.wav is a WAV file already",
         {"song.wav"}},
        {"a file of the proc file system",
         [](const TempDir&) { return std::string("/proc/version"); },
         "Cannot convert version: not a file with a known length",
         {}},
        {"output is the input",
         [](const TempDir& d) {
             writeFile(d / "self.WAV", {0x20, 0x00, 0x7F, 0x02, 0x30, 0x80});
             return d / "self.WAV";
         },
         "Cannot convert self.WAV: its output would replace it",
         {"self.WAV"}},
        {"output name is a hard link of the input",
         [](const TempDir& d) {
             writeFile(d / "h.snd", literalStream(kRaw));
             fs::create_hard_link(d / "h.snd", d / "h.WAV");
             return d / "h.snd";
         },
         "Cannot convert h.snd: its output would replace it",
         {"h.WAV", "h.snd"}},
        {"output name taken by a folder",
         [](const TempDir& d) {
             writeFile(d / "x.snd", literalStream(kRaw));
             fs::create_directory(d / "x.WAV");
             return d / "x.snd";
         },
         "Cannot write x.WAV: a folder has that name",
         {"x.WAV", "x.snd"}},
        {"read-only earlier output",
         [](const TempDir& d) {
             writeFile(d / "r.snd", literalStream(kRaw));
             writeFile(d / "r.WAV", {9, 9, 9});
             fs::permissions(d / "r.WAV", fs::perms::owner_read | fs::perms::group_read);
             return d / "r.snd";
         },
         "Cannot write r.WAV: the file is read-only",
         {"r.WAV", "r.snd"}},
        {"symbolic link to a file",
         [](const TempDir& d) {
             writeFile(d / "target.dat", literalStream(kRaw));
             fs::create_symlink(d / "target.dat", d / "link.snd");
             return d / "link.snd";
         },
         "Done.",
         {"link.WAV", "link.snd", "target.dat"}},
        {"dangling symbolic link",
         [](const TempDir& d) {
             fs::create_symlink(d / "nowhere.dat", d / "dangling.snd");
             return d / "dangling.snd";
         },
         "Cannot open dangling.snd: No such file or directory",
         {"dangling.snd"}},
        {"symbolic link to the input's own output",
         [](const TempDir& d) {
             writeFile(d / "t.WAV", {0x00, 0x41});
             fs::create_symlink(d / "t.WAV", d / "t.snd");
             return d / "t.snd";
         },
         "Cannot convert t.snd: its output would replace it",
         {"t.WAV", "t.snd"}},
        {"unreadable input",
         [](const TempDir& d) {
             writeFile(d / "secret.snd", literalStream(kRaw));
             fs::permissions(d / "secret.snd", fs::perms::none);
             fs::permissions(d.path(), fs::perms::all);
             return d / "secret.snd";
         },
         "Cannot open secret.snd: Permission denied",
         {"secret.snd"},
         {.unprivileged = true}},
        {"read-only folder",
         [](const TempDir& d) {
             fs::create_directory(d / "ro");
             writeFile(d / "ro/in.snd", literalStream(kRaw));
             writeFile(d / "ro/in.WAV", {1, 2, 3});
             fs::permissions(d.path(), fs::perms::all);
             fs::permissions(d / "ro/in.WAV", fs::perms::all);
             fs::permissions(d / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
             return d / "ro/in.snd";
         },
         "Cannot write in.WAV: Permission denied",
         {"ro", "ro/in.WAV", "ro/in.snd"},
         {.unprivileged = true}},
        {"disk full at the first byte",
         withBigEarlierOutput,
         "Cannot write big.WAV: File too large",
         {"big.WAV", "big.snd"},
         {.fileSizeLimit = 0}},
        {"disk full in the middle",
         withBigEarlierOutput,
         "Cannot write big.WAV: File too large",
         {"big.WAV", "big.snd"},
         {.fileSizeLimit = 100000}},
        {"disk full at the header",
         withEarlierOutput,
         "Cannot write s.WAV: No space left on device",
         {"s.WAV", "s.snd"},
         {},
         headerWriteFails},
        {"the seek to the header fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Seek, 1, EIO)},
        {"closing the output fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         outputCloseFails},
        {"the rename over the earlier output fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Rename, 1, EIO)},
        {"the temporary file cannot be created",
         withEarlierOutput,
         "Cannot write s.WAV: No space left on device",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, ENOSPC)},
        {"a read error in the middle",
         withBigEarlierOutput,
         "Cannot read big.snd: Input/output error",
         {"big.WAV", "big.snd"},
         {},
         nthFails(FileCall::Read, 2, EIO)},
        {"flushing the data to the disk fails",
         withEarlierOutput,
         "Cannot write s.WAV: Input/output error",
         {"s.WAV", "s.snd"},
         {},
         dataFlushFails},
        // The input is the first file opened; the temporary name is tried after it.
        {"the temporary name is taken three times",
         withNewInput,
         "Done.",
         {"n.WAV", "n.snd"},
         {},
         nthFails(FileCall::Open, 2, EEXIST, 4)},
        {"every temporary name is taken",
         withEarlierOutput,
         "Cannot write s.WAV: File exists",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, EEXIST, 1000)},
        {"no memory for the temporary file",
         withEarlierOutput,
         "Cannot convert s.snd: out of memory",
         {"s.WAV", "s.snd"},
         {},
         nthFails(FileCall::Open, 2, ENOMEM)},
        {"memory runs out in the middle",
         withBigEarlierOutput,
         "Cannot convert big.snd: out of memory",
         {"big.WAV", "big.snd"},
         {},
         memoryRunsOut()},
        {"a read-only file system",
         [](const TempDir& d) {
             writeFile(d / "r.snd", literalStream(kRaw));
             writeFile(d / "r.WAV", {9, 9, 9});
             return d / "r.snd";
         },
         "Cannot write r.WAV: Read-only file system",
         {"r.WAV", "r.snd"},
         {.readOnlyMount = true}},
        {"a read-only file system without an earlier output",
         withNewInput,
         "Cannot write n.WAV: Read-only file system",
         {"n.snd"},
         {.readOnlyMount = true}},
    };
}

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class FaultTest : public ::testing::TestWithParam<Fault> {
protected:
    TempDir dir;
};

// The library and pcm-extract both report the fault, change no input, leave no temporary file
// and keep any earlier output.
TEST_P(FaultTest, IsReportedAndTouchesNothing)
{
    const Fault& fault = GetParam();
    std::string path = fault.arrange(dir);
    std::map<std::string, FileState> before = regularFiles(dir);
    bool converts = std::string(fault.message) == "Done.";
    auto filesAreAsExpected = [&] {
        EXPECT_EQ(dir.listAll(), fault.filesAfter);
        std::map<std::string, FileState> after = regularFiles(dir);
        for (const auto& [name, state] : before)
            EXPECT_TRUE(after.count(name) != 0 && after[name] == state) << name << " changed";
    };

    std::string inLibrary = runWith(fault.setting, dir.path(), [&] {
        std::optional<crt::testing::ScopedFaultHook> hook;
        if (fault.inject)
            hook.emplace(fault.inject);
        Recorder events;
        batch::BatchResult batch = ConvertFiles({AnsiString(path)}, events);
        hook.reset();
        Findings found;
        if (events.results.size() != 1)
            return "told of " + std::to_string(events.results.size()) + " files";
        const batch::FileResult& told = events.results[0];
        found.expect(converts ? told.outcome == Outcome::Converted && told.message.IsEmpty() &&
                                    told.warning.IsEmpty()
                              : told.outcome == Outcome::Failed && told.message == fault.message,
                     "the file is told as " + told.message.str() + told.warning.str());
        const auto& failures = batch.failures;
        found.expect(failures.size() == (converts ? 0 : 1),
                     "the batch counts " + std::to_string(failures.size()) + " failed files");
        found.expect(failures.empty() ||
                         (failures[0].path == path && failures[0].message == told.message.view()),
                     "the failure is kept with another path or reason");
        return found.text();
    });
    if (inLibrary.starts_with(kNotHere))
        GTEST_SKIP() << inLibrary;
    EXPECT_EQ(inLibrary, "");
    filesAreAsExpected();

    if (fault.inject)
        return;
    EXPECT_EQ(runWith(fault.setting, dir.path(),
                      [&] {
                          // From the file's folder, so that the paths it names are the
                          // names the library's messages give by default.
                          fs::path file(path);
                          ToolRun run = RunShell("cd " + Quoted(file.parent_path()) + " && " +
                                                 PcmExtract() + " " + Quoted(file.filename()));
                          std::string said = converts
                                                 ? fault.message
                                                 : "pcm-extract: " + std::string(fault.message);
                          Findings found;
                          found.expect(run.status == (converts ? 0 : 1),
                                       "pcm-extract exits with " + std::to_string(run.status));
                          found.expect(run.err.find(said + "\n") != std::string::npos,
                                       "pcm-extract says " + run.err);
                          found.expect(run.out.empty(), "pcm-extract writes " + run.out);
                          return found.text();
                      }),
              "");
    filesAreAsExpected();
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTest, ::testing::ValuesIn(faults()), NameFromCase());

// A replaced output keeps its owner, group and mode where this process may set them, and is
// never opened wider: group bits meant for a group the new file cannot have are dropped.
struct Rights {
    const char* name;
    uid_t owner; // of the file replaced
    gid_t group;
    mode_t mode;
    gid_t folderGroup; // the folder is setgid and of this group when not 0
    Setting setting;   // who converts: root when not unprivileged
    uid_t ownerAfter;
    gid_t groupAfter;
    mode_t modeAfter;
};

const Rights kRights[] = {
    {"root keeps a private file's owner", 1001, 1001, 0600, 0, {}, 1001, 1001, 0600},
    {"root keeps 640 in a setgid folder", 1001, 2000, 0640, 2000, {}, 1001, 2000, 0640},
    {"root keeps 664 in a setgid folder", 1001, 2000, 0664, 2000, {}, 1001, 2000, 0664},
    {"a member of the group keeps the group",
     1001,
     2000,
     0664,
     2000,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0664},
    {"a member keeps the group outside a setgid folder",
     1001,
     2000,
     0664,
     0,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0664},
    {"a member keeps 660 for the group",
     1001,
     2000,
     0660,
     2000,
     {.unprivileged = true, .uid = 1002, .groups = {1002, 2000}},
     1002,
     2000,
     0660},
    {"another group's bits are dropped",
     1001,
     3000,
     0666,
     0,
     {.unprivileged = true, .uid = 1002, .groups = {1002}},
     1002,
     1002,
     0606},
};

void PrintTo(const Rights& rights, std::ostream* out) { *out << rights.name; }

class RightsTest : public ::testing::TestWithParam<Rights> {
protected:
    TempDir dir;
};

TEST_P(RightsTest, AreKeptWhenTheOutputIsReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to other users";
    const Rights& rights = GetParam();
    std::string folder = dir / "shared";
    fs::create_directory(folder);
    fs::permissions(dir.path(), fs::perms::all);
    ASSERT_EQ(::chown(folder.c_str(), 0, rights.folderGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), rights.folderGroup != 0 ? 02777 : 0777), 0);
    writeFile(folder + "/s.snd", literalStream(kRaw));
    ::chmod((folder + "/s.snd").c_str(), 0644);
    writeFile(folder + "/s.WAV", {7, 7, 7});
    ASSERT_EQ(::chown((folder + "/s.WAV").c_str(), rights.owner, rights.group), 0);
    ASSERT_EQ(::chmod((folder + "/s.WAV").c_str(), rights.mode), 0);

    EXPECT_EQ(runWith(rights.setting, dir.path(),
                      [&] {
                          Recorder events;
                          ConvertFiles({AnsiString(folder + "/s.snd")}, events);
                          const batch::FileResult& told = events.results.at(0);
                          return told.outcome == Outcome::Converted
                                     ? std::string()
                                     : "the file is told as " + told.message.str();
                      }),
              "");
    EXPECT_EQ(readFile(folder + "/s.WAV"), expectedWave());
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/s.WAV").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, rights.ownerAfter);
    EXPECT_EQ(st.st_gid, rights.groupAfter);
    EXPECT_EQ(st.st_mode & 07777, rights.modeAfter);
}

INSTANTIATE_TEST_SUITE_P(Rights, RightsTest, ::testing::ValuesIn(kRights), NameFromCase());

// What changes on the disk while the first file of a batch of two is being converted. The
// first file has an earlier output, {7, 7, 7}.
struct Change {
    const char* name;
    std::function<void(const TempDir&)> act;
    std::string summary; // the batch's closing line; empty when no file failed
    std::vector<std::string> filesAfter;
    enum class First { Converted, KeptEarlier, NotChecked } first;
    bool secondConverted;
};

std::vector<Change> changes()
{
    using First = Change::First;
    const std::string failed = "Done. 1 of 2 files failed: ";
    return {
        {"a later file deleted",
         [](const TempDir& d) { fs::remove(d / "second.snd"); },
         failed + "Cannot open second.snd: No such file or directory",
         {"first.WAV", "first.snd"},
         First::Converted,
         false},
        {"a later file replaced by a folder",
         [](const TempDir& d) {
             fs::remove(d / "second.snd");
             fs::create_directory(d / "second.snd");
         },
         failed + "Cannot open second.snd: Is a directory",
         {"first.WAV", "first.snd", "second.snd"},
         First::Converted,
         false},
        {"a later file emptied",
         [](const TempDir& d) { writeFile(d / "second.snd", {}); },
         failed + "Cannot convert second.snd: the file is empty",
         {"first.WAV", "first.snd", "second.snd"},
         First::Converted,
         false},
        {"the file being converted deleted",
         [](const TempDir& d) { fs::remove(d / "first.snd"); },
         "",
         {"first.WAV", "second.WAV", "second.snd"},
         First::Converted,
         true},
        {"the file being converted cut short",
         [](const TempDir& d) { fs::resize_file(d / "first.snd", 1000); },
         failed + "Cannot read first.snd: the file got shorter while it was read",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::KeptEarlier,
         true},
        {"the output name taken by a folder",
         [](const TempDir& d) {
             fs::remove(d / "first.WAV");
             fs::create_directory(d / "first.WAV");
         },
         failed + "Cannot write first.WAV: Is a directory",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::NotChecked,
         true},
        {"the output made read-only",
         [](const TempDir& d) { fs::permissions(d / "first.WAV", fs::perms::owner_read); },
         failed + "Cannot write first.WAV: the file is read-only",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::KeptEarlier,
         true},
        {"another file put at the output name",
         [](const TempDir& d) {
             fs::remove(d / "first.WAV");
             writeFile(d / "first.WAV", {1, 2});
         },
         "",
         {"first.WAV", "first.snd", "second.WAV", "second.snd"},
         First::Converted,
         true},
    };
}

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

class ChangeTest : public ::testing::TestWithParam<Change> {
protected:
    TempDir dir;
};

TEST_P(ChangeTest, DuringTheBatchIsReportedAndLosesNothing)
{
    const Change& change = GetParam();
    Bytes firstRaw(200000, 0x44); // beyond one 64 KiB read, so that later reads see the change
    writeFile(dir / "first.snd", literalStream(firstRaw));
    writeFile(dir / "first.WAV", {7, 7, 7});
    writeFile(dir / "second.snd", literalStream(kRaw));
    bool acted = false;
    Recorder events;
    events.atThirtyPercent = [&] {
        acted = true;
        change.act(dir);
    };
    batch::BatchResult batch =
        ConvertFiles({AnsiString(dir / "first.snd"), AnsiString(dir / "second.snd")}, events);
    ASSERT_TRUE(acted);

    EXPECT_EQ(batch.FailureSummary(), change.summary.c_str());
    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[0].outcome == Outcome::Converted,
              change.first == Change::First::Converted);
    EXPECT_EQ(events.results[1].outcome == Outcome::Converted, change.secondConverted);
    EXPECT_EQ(dir.listAll(), change.filesAfter);
    if (change.first == Change::First::Converted) {
        EXPECT_EQ(readFile(dir / "first.WAV"), waveFile(unsignedSamples(firstRaw)));
    }
    if (change.first == Change::First::KeptEarlier) {
        EXPECT_EQ(readFile(dir / "first.WAV"), (Bytes{7, 7, 7}));
    }
    if (change.secondConverted) {
        EXPECT_EQ(readFile(dir / "second.WAV"), expectedWave());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest, ::testing::ValuesIn(changes()), NameFromCase());

std::string linkTarget(const std::string& path)
{
    std::error_code error;
    return fs::read_symlink(path, error).string();
}

// With -n, what has the output's name by the time the file is done is kept, however it got
// there, and whatever the file system's renames can do; a symbolic link is never followed.
struct Keep {
    const char* name;
    std::function<void(const TempDir&)> act; // before the batch when early, else during it
    bool early;
    // A fault, or a file put at the output name just before the rename, given the folder.
    std::function<crt::testing::FaultHook(const TempDir&)> inject;
    batch::Outcome outcome;
    std::string message;
    std::string firstAfter; // what first.WAV holds: "converted", "precious", "-> target"
};

void putPrecious(const TempDir& d) { writeFile(d / "first.WAV", {'p', 'r', 'e', 'c'}); }

// At the first rename (the one that must keep the name) a file may appear at the output name,
// and the file system may have no such rename (EINVAL) and no hard links (EPERM).
std::function<crt::testing::FaultHook(const TempDir&)> atTheRename(bool appears, int renameFault,
                                                                   int linkFault)
{
    return [=](const TempDir& d) -> crt::testing::FaultHook {
        return [=, &d, renames = 0](FileCall call, int, std::size_t) mutable {
            if (call == FileCall::Rename && ++renames == 1) {
                if (appears)
                    putPrecious(d);
                return renameFault;
            }
            return call == FileCall::Link ? linkFault : 0;
        };
    };
}

std::vector<Keep> keeps()
{
    const std::string kept = "Skipped first.snd: first.WAV exists already";
    auto dangling = [](const TempDir& d) { fs::create_symlink(d / "nowhere", d / "first.WAV"); };
    auto folder = [](const TempDir& d) { fs::create_directory(d / "first.WAV"); };
    const std::string noFolder = "Cannot write first.WAV: a folder has that name";
    return {
        {"nothing there", nullptr, false, nullptr, Outcome::Converted, "", "converted"},
        {"a file written at the output name", putPrecious, false, nullptr, Outcome::Kept, kept,
         "precious"},
        {"a dangling symbolic link there before", dangling, true, nullptr, Outcome::Kept, kept,
         "-> nowhere"},
        {"a dangling symbolic link put there", dangling, false, nullptr, Outcome::Kept, kept,
         "-> nowhere"},
        {"a folder there before", folder, true, nullptr, Outcome::Failed, noFolder, ""},
        {"a folder made at the output name", folder, false, nullptr, Outcome::Failed, noFolder, ""},
        {"a symbolic link to a folder put there",
         [](const TempDir& d) { fs::create_directory_symlink(".", d / "first.WAV"); }, false,
         nullptr, Outcome::Failed, noFolder, ""},
        {"a file written just before the rename", nullptr, false, atTheRename(true, 0, 0),
         Outcome::Kept, kept, "precious"},
        {"no rename that keeps, nothing there", nullptr, false, atTheRename(false, EINVAL, 0),
         Outcome::Converted, "", "converted"},
        {"no rename that keeps, a file written just before", nullptr, false,
         atTheRename(true, EINVAL, 0), Outcome::Kept, kept, "precious"},
        {"nor hard links, nothing there", nullptr, false, atTheRename(false, EINVAL, EPERM),
         Outcome::Converted, "", "converted"},
        {"nor hard links, a file written just before", nullptr, false,
         atTheRename(true, EINVAL, EPERM), Outcome::Kept, kept, "precious"},
    };
}

void PrintTo(const Keep& keep, std::ostream* out) { *out << keep.name; }

class KeepTest : public ::testing::TestWithParam<Keep> {};

TEST_P(KeepTest, ExistingOutputIsNeverReplaced)
{
    const Keep& keep = GetParam();
    TempDir dir;
    Bytes firstRaw(200000, 0x44);
    writeFile(dir / "first.snd", literalStream(firstRaw));
    writeFile(dir / "second.snd", literalStream(kRaw));
    if (keep.early)
        keep.act(dir);
    Recorder events;
    if (!keep.early && keep.act)
        events.atThirtyPercent = [&] { keep.act(dir); };
    std::optional<crt::testing::ScopedFaultHook> hook;
    if (keep.inject)
        hook.emplace(keep.inject(dir));
    batch::Batch batcher({.existing = batch::Existing::Keep});
    extract::Extraction extraction;
    batch::BatchResult result = batcher.Run(
        {AnsiString(dir / "first.snd"), AnsiString(dir / "second.snd")}, extraction, events);
    hook.reset();

    ASSERT_EQ(events.results.size(), 2u);
    EXPECT_EQ(events.results[0].outcome, keep.outcome);
    EXPECT_EQ(events.results[0].message, keep.message);
    EXPECT_EQ(events.results[1].outcome, batch::Outcome::Converted);
    EXPECT_EQ(result.Failed(), keep.outcome == batch::Outcome::Failed ? 1u : 0u);
    EXPECT_EQ(dir.list(),
              (std::vector<std::string>{"first.WAV", "first.snd", "second.WAV", "second.snd"}));
    if (keep.firstAfter == "converted") {
        EXPECT_EQ(readFile(dir / "first.WAV"), waveFile(unsignedSamples(firstRaw)));
    } else if (keep.firstAfter == "precious") {
        EXPECT_EQ(readFile(dir / "first.WAV"), (Bytes{'p', 'r', 'e', 'c'}));
    } else if (keep.firstAfter.starts_with("-> ")) {
        EXPECT_EQ(linkTarget(dir / "first.WAV"), dir / keep.firstAfter.substr(3));
    }
    EXPECT_EQ(readFile(dir / "second.WAV"), expectedWave());
}

INSTANTIATE_TEST_SUITE_P(Keeps, KeepTest, ::testing::ValuesIn(keeps()), NameFromCase());

} // namespace
