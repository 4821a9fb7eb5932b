// Converts a reference-heavy and a literal-heavy generated stream with pcm-extract and with the
// 64 KiB block baseline, turn about, and reports the medians of their times, their CPU times,
// peak memory and instruction counts, each figure against its goal. Exits with 1 only when an
// output differs from the baseline's; a missed goal is reported, not failed: times on a shared
// machine depend on its load.
//
//   pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS]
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

constexpr double kTimeGoal = 0.6;      // pcm-extract's time / the baseline's, at most
constexpr long kMemoryGoalKiB = 10000; // pcm-extract's peak, under 10 MB

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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

struct Program {
    std::vector<double> seconds, cpuSeconds;
    long peakKiB = 0;
    long switches = 0;
    void add(const Measured& run)
    {
        seconds.push_back(run.seconds);
        cpuSeconds.push_back(run.cpuSeconds);
        peakKiB = std::max(peakKiB, run.peakKiB);
        switches += run.involuntarySwitches;
    }
};

// One stream: the timed runs, the instruction counts and the comparison; false when the
// outputs differ.
bool benchStream(StreamMix mix, const fs::path& dir, const std::string& extract,
                 const std::string& baseline, std::uint64_t megabytes, int runs)
{
    std::string input = (dir / "stream.snd").string();
    std::string ours = (dir / "stream.WAV").string();
    std::string theirs = (dir / "baseline.wav").string();
    writeBenchmarkStream(input, megabytes << 20, mix);
    auto inputBytes = fs::file_size(input);

    Program base, extractor;
    for (int i = 0; i < runs; ++i) {
        // Each run writes a new file: replacing a large earlier one, which makes the file
        // system write it out first, is no part of the measure.
        fs::remove(theirs);
        base.add(checked({baseline, input, theirs}));
        fs::remove(ours);
        extractor.add(checked({extract, input}));
    }
    bool same = sameFiles(ours, theirs);
    auto outputBytes = fs::file_size(ours);
    std::uint64_t baseInstructions = 0, ourInstructions = 0;
    if (HaveValgrind()) {
        baseInstructions = CountInstructions({baseline, input, theirs});
        ourInstructions = CountInstructions({extract, input});
    }
    fs::remove(ours);
    fs::remove(theirs);
    fs::remove(input);

    double b = median(base.seconds), o = median(extractor.seconds);
    std::printf("%s stream: %.1f MiB in, %.1f MiB out\n", nameOf(mix), inputBytes / 1048576.0,
                outputBytes / 1048576.0);
    auto line = [&](const char* name, const Program& p, std::uint64_t instructions) {
        std::printf("  %-12s %.3f s  %4.0f MiB/s out  CPU %.3f s  peak %ld KiB  %ld switches", name,
                    median(p.seconds), outputBytes / 1048576.0 / median(p.seconds),
                    median(p.cpuSeconds), p.peakKiB, p.switches);
        if (instructions != 0)
            std::printf("  %.0f M instructions", instructions / 1e6);
        std::printf("\n");
    };
    line("baseline", base, baseInstructions);
    line("pcm-extract", extractor, ourInstructions);
    std::printf("  time pcm-extract / baseline: %.3f (goal at most %.2f: %s)\n", o / b, kTimeGoal,
                verdict(o / b <= kTimeGoal));
    std::printf("  CPU time pcm-extract / baseline: %.3f\n",
                median(extractor.cpuSeconds) / median(base.cpuSeconds));
    if (baseInstructions != 0 && ourInstructions != 0)
        std::printf("  instructions pcm-extract / baseline: %.3f (%.2f per output byte against "
                    "%.2f)\n",
                    static_cast<double>(ourInstructions) / static_cast<double>(baseInstructions),
                    static_cast<double>(ourInstructions) / static_cast<double>(outputBytes),
                    static_cast<double>(baseInstructions) / static_cast<double>(outputBytes));
    else
        std::printf("  instructions: not counted (no /usr/bin/valgrind)\n");
    std::printf("  peak memory of pcm-extract: %ld KiB (goal under %ld KiB: %s)\n",
                extractor.peakKiB, kMemoryGoalKiB, verdict(extractor.peakKiB < kMemoryGoalKiB));
    std::printf("  outputs identical: %s\n", same ? "yes" : "NO");
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    if (argc < 3) {
        std::fprintf(stderr, "usage: pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS]\n");
        return 2;
    }
    std::string extract = argv[1];
    std::string baseline = argv[2];
    std::uint64_t megabytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 48;
    int runs = argc > 4 ? std::atoi(argv[4]) : 7;
    if (megabytes < 1 || runs < 1) {
        std::fprintf(stderr, "pcm_bench: at least 1 MiB and one run\n");
        return 2;
    }

    fs::path dir = fs::temp_directory_path() / ("pcm-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("pcm-extract against the 64 KiB block baseline: %llu MiB streams, %d runs each, "
                "turn about, medians\n",
                static_cast<unsigned long long>(megabytes), runs);
    bool same = true;
    for (StreamMix mix : {StreamMix::ReferenceHeavy, StreamMix::LiteralHeavy})
        same = benchStream(mix, dir, extract, baseline, megabytes, runs) && same;

    // The peak does not grow with the input: the same conversion of a 1 MiB stream.
    std::string small = (dir / "small.snd").string();
    writeBenchmarkStream(small, 1 << 20);
    Measured smallRun = checked({extract, small});
    std::printf("peak memory of pcm-extract on a 1 MiB stream: %ld KiB\n", smallRun.peakKiB);
    fs::remove_all(dir);
    return same ? 0 : 1;
}
