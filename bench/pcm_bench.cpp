// Converts a reference-heavy and a literal-heavy generated stream, and a batch of many small
// files, with pcm-extract, against the I/O floor (pcm-io-floor: the reads and writes any
// converter must spend, its outputs flushed to the disk as pcm-extract's are, and once without
// the flush) and, for the streams, against the 64 KiB block baseline. The programs run turn
// about; the report gives the medians of their times and CPU times, their peak memory and the
// instructions they execute, each figure against its goal. Exits with 1 only when an output is
// wrong: times on a shared machine depend on its load, so a missed goal is reported, not failed.
//
//   pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS] [FILES] [FILE-RUNS]
//
// The floor is pcm-io-floor beside BASELINE.
#include "Measure.h"
#include "StreamGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kBaselineGoal = 0.6;    // pcm-extract's time / the baseline's, at most
constexpr double kStreamFloorGoal = 1.3; // pcm-extract's time / the floor's on a stream
constexpr double kFilesFloorGoal = 1.5;  // the same on many small files
constexpr long kMemoryGoalKiB = 10000;   // pcm-extract's peak, under 10 MB

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<char> contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool sameFiles(const std::string& a, const std::string& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> bx(1 << 20), by(1 << 20);
    for (;;) {
        x.read(bx.data(), static_cast<std::streamsize>(bx.size()));
        y.read(by.data(), static_cast<std::streamsize>(by.size()));
        if (x.gcount() != y.gcount() ||
            !std::equal(bx.begin(), bx.begin() + x.gcount(), by.begin()))
            return false;
        if (x.gcount() == 0)
            return x.eof() && y.eof();
    }
}

Measured checked(const std::vector<std::string>& command)
{
    Measured run = RunMeasured(command);
    if (run.status != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", command[0].c_str(), run.status);
        std::exit(1);
    }
    return run;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

// One program's runs.
struct Runs {
    explicit Runs(const char* shown) : name(shown) {}
    const char* name;
    std::vector<double> seconds, cpuSeconds;
    long peakKiB = 0;
    long switches = 0;
    std::uint64_t instructions = 0;
    void add(const Measured& run)
    {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
        switches += run.involuntarySwitches;
    }
    double wall() const { return median(seconds); }
    double cpu() const { return median(cpuSeconds); }
};

void showRuns(const Runs& p, double outputBytes)
{
    std::printf("  %-22s %7.3f s  %5.0f MiB/s out  CPU %.3f s  peak %5ld KiB  %5ld switches",
                p.name, p.wall(), outputBytes / 1048576.0 / p.wall(), p.cpu(), p.peakKiB,
                p.switches);
    if (p.instructions != 0)
        std::printf("  %.0f M instructions", static_cast<double>(p.instructions) / 1e6);
    std::printf("\n");
}

void showRatios(const Runs& ours, const Runs& theirs, double goal, double outputBytes)
{
    std::printf("  pcm-extract / %s: time %.3f", theirs.name, ours.wall() / theirs.wall());
    if (goal > 0)
        std::printf(" (goal at most %.2f: %s)", goal, verdict(ours.wall() / theirs.wall() <= goal));
    std::printf(", CPU %.3f", ours.cpu() / theirs.cpu());
    if (ours.instructions != 0 && theirs.instructions != 0)
        std::printf(", instructions %.3f (%.2f per output byte against %.2f)",
                    static_cast<double>(ours.instructions) /
                        static_cast<double>(theirs.instructions),
                    static_cast<double>(ours.instructions) / outputBytes,
                    static_cast<double>(theirs.instructions) / outputBytes);
    std::printf("\n");
}

void showMemory(const Runs& ours)
{
    std::printf("  peak memory of pcm-extract: %ld KiB (goal under %ld KiB: %s)\n", ours.peakKiB,
                kMemoryGoalKiB, verdict(ours.peakKiB < kMemoryGoalKiB));
}

struct Programs {
    std::string extract, baseline, floor;
};

// One stream: the timed runs, the instruction counts and the comparisons; false when the
// outputs differ.
bool benchStream(StreamMix mix, const fs::path& dir, const Programs& programs,
                 std::uint64_t megabytes, int runs)
{
    std::string input = (dir / "stream.snd").string();
    std::string ours = (dir / "stream.WAV").string();
    std::string theirs = (dir / "baseline.wav").string();
    writeBenchmarkStream(input, megabytes << 20, mix);
    auto inputBytes = fs::file_size(input);
    // The floor writes as many bytes as the WAV file has: the baseline's tells how many.
    checked({programs.baseline, input, theirs});
    std::string outputSize = std::to_string(fs::file_size(theirs));
    std::vector<std::string> floor{programs.floor, input, outputSize};
    std::vector<std::string> floorNoFlush{programs.floor, "--no-flush", input, outputSize};

    Runs base("baseline"), flushed("I/O floor"), unflushed("floor without flush"),
        extractor("pcm-extract");
    for (int i = 0; i < runs; ++i) {
        // Each run writes a new file: replacing a large earlier one, which makes the file
        // system write it out first, is no part of the measure.
        fs::remove(theirs);
        base.add(checked({programs.baseline, input, theirs}));
        fs::remove(ours);
        flushed.add(checked(floor));
        fs::remove(ours);
        unflushed.add(checked(floorNoFlush));
        fs::remove(ours);
        extractor.add(checked({programs.extract, input}));
    }
    bool same = sameFiles(ours, theirs);
    auto outputBytes = static_cast<double>(fs::file_size(ours));
    if (HaveValgrind()) {
        base.instructions = CountInstructions({programs.baseline, input, theirs});
        fs::remove(ours);
        flushed.instructions = CountInstructions(floor);
        fs::remove(ours);
        unflushed.instructions = CountInstructions(floorNoFlush);
        fs::remove(ours);
        extractor.instructions = CountInstructions({programs.extract, input});
    }
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(input);

    std::printf("%s stream: %.1f MiB in, %.1f MiB out, %d runs each\n", nameOf(mix),
                static_cast<double>(inputBytes) / 1048576.0, outputBytes / 1048576.0, runs);
    for (const Runs* p : {&base, &flushed, &unflushed, &extractor})
        showRuns(*p, outputBytes);
    showRatios(extractor, flushed, kStreamFloorGoal, outputBytes);
    showRatios(extractor, unflushed, 0, outputBytes);
    showRatios(extractor, base, kBaselineGoal, outputBytes);
    if (!HaveValgrind())
        std::printf("  instructions: not counted (no /usr/bin/valgrind)\n");
    showMemory(extractor);
    std::printf("  output identical to the baseline's: %s\n", same ? "yes" : "NO");
    return same;
}

// FNV-1a over a file's bytes.
std::uint64_t hashOf(const std::vector<char>& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (char c : bytes)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

// count files of 2 to 100 KB in one folder, converted as one batch; false when an output of
// pcm-extract's is wrong.
bool benchFiles(const fs::path& dir, const Programs& programs, std::size_t count, int runs)
{
    fs::path folder = dir / "files";
    fs::create_directories(folder);
    std::vector<std::string> inputs, outputs;
    std::vector<std::uint64_t> expected;
    std::vector<std::string> floor{programs.floor}, floorNoFlush{programs.floor, "--no-flush"};
    std::uint64_t inputBytes = 0, outputBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t size = 2048 + (i * 7919 + i * i * 104729) % (98 * 1024 + 1);
        KnownStream known = makeKnownStream(i, size);
        char name[32];
        std::snprintf(name, sizeof name, "f%05zu", i);
        std::string input = (folder / name).string() + ".snd";
        std::ofstream(input, std::ios::binary)
            .write(reinterpret_cast<const char*>(known.stream.data()),
                   static_cast<std::streamsize>(known.stream.size()));
        std::vector<std::uint8_t> wave = waveFileOf(known.raw);
        expected.push_back(hashOf(std::vector<char>(wave.begin(), wave.end())));
        inputs.push_back(input);
        outputs.push_back((folder / name).string() + ".WAV");
        for (auto* command : {&floor, &floorNoFlush}) {
            command->push_back(input);
            command->push_back(std::to_string(wave.size()));
        }
        inputBytes += known.stream.size();
        outputBytes += wave.size();
    }
    std::vector<std::string> extract{programs.extract};
    extract.insert(extract.end(), inputs.begin(), inputs.end());
    auto removeOutputs = [&] {
        for (const std::string& output : outputs)
            fs::remove(output);
    };

    Runs flushed("I/O floor"), unflushed("floor without flush"), extractor("pcm-extract");
    for (int i = 0; i < runs; ++i) {
        removeOutputs();
        flushed.add(checked(floor));
        removeOutputs();
        unflushed.add(checked(floorNoFlush));
        removeOutputs();
        extractor.add(checked(extract));
    }
    std::size_t right = 0;
    for (std::size_t i = 0; i < count; ++i)
        right += hashOf(contents(outputs[i])) == expected[i];
    if (HaveValgrind()) {
        removeOutputs();
        unflushed.instructions = CountInstructions(floorNoFlush);
        flushed.instructions = unflushed.instructions; // the flush is the kernel's
        removeOutputs();
        extractor.instructions = CountInstructions(extract);
    }
    fs::remove_all(folder);

    std::printf("%zu files of 2 to 100 KB: %.1f MiB in, %.1f MiB out, %d runs each\n", count,
                static_cast<double>(inputBytes) / 1048576.0,
                static_cast<double>(outputBytes) / 1048576.0, runs);
    for (const Runs* p : {&flushed, &unflushed, &extractor})
        showRuns(*p, static_cast<double>(outputBytes));
    showRatios(extractor, flushed, kFilesFloorGoal, static_cast<double>(outputBytes));
    showRatios(extractor, unflushed, 0, static_cast<double>(outputBytes));
    std::printf("  (the floor's instructions are counted without the flush, which the kernel "
                "spends)\n");
    showMemory(extractor);
    std::printf("  outputs of pcm-extract right: %zu of %zu\n", right, count);
    return right == count;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS] [FILES] [FILE-RUNS]\n");
        return 2;
    }
    Programs programs{argv[1], argv[2],
                      (fs::path(argv[2]).parent_path() / "pcm-io-floor").string()};
    std::uint64_t megabytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 48;
    int runs = argc > 4 ? std::atoi(argv[4]) : 7;
    std::size_t files = argc > 5 ? std::strtoull(argv[5], nullptr, 10) : 10000;
    int fileRuns = argc > 6 ? std::atoi(argv[6]) : 3;
    if (megabytes < 1 || runs < 1 || fileRuns < 1) {
        std::fprintf(stderr, "pcm_bench: at least 1 MiB and one run\n");
        return 2;
    }

    fs::path dir = fs::temp_directory_path() / ("pcm-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("pcm-extract against the I/O floor and the 64 KiB block baseline: %llu MiB "
                "streams, turn about, medians\n",
                static_cast<unsigned long long>(megabytes));
    bool right = true;
    for (StreamMix mix : {StreamMix::ReferenceHeavy, StreamMix::LiteralHeavy})
        right = benchStream(mix, dir, programs, megabytes, runs) && right;
    if (files > 0)
        right = benchFiles(dir, programs, files, fileRuns) && right;

    // The peak does not grow with the input: the same conversion of a 1 MiB stream.
    std::string small = (dir / "small.snd").string();
    writeBenchmarkStream(small, 1 << 20);
    Measured smallRun = checked({programs.extract, small});
    std::printf("peak memory of pcm-extract on a 1 MiB stream: %ld KiB\n", smallRun.peakKiB);
    fs::remove_all(dir);
    return right ? 0 : 1;
}
