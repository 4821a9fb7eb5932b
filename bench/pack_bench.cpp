// Packs generated sounds with the encoder, with the greedy packer and as literals only, and
// reports the streams' sizes and the packing speed in MB of samples per second of one core's CPU
// time (medians, the stream taken as it comes, as a packer writing a file would), each figure
// against its goal, and the encoder's peak memory on a short and a long sound. Exits with 1 only
// when a stream does not decode to its samples; a missed goal is reported, not failed: times on
// a shared machine depend on its load.
//
//   pack_bench [MEBISAMPLES] [RUNS]
#include "GreedyPacker.h"
#include "Measure.h"
#include "Signals.h"

#include <codec/Encoder.h>
#include <codec/StreamCheck.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kSpeedGoal = 10;      // MB of samples per second, at least, on speech and noise
constexpr long kMemoryGoalKiB = 32000; // the encoder's peak, under 32 MB whatever the length
constexpr std::size_t kPiece = 64 * 1024;

using Bytes = std::vector<std::uint8_t>;

double cpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Packed {
    Bytes stream;
    codec::EncoderStats stats;
};

// Fed in pieces, the stream taken as it comes.
Packed pack(const Bytes& samples)
{
    codec::Encoder encoder;
    Packed packed;
    auto takeOut = [&] {
        std::span<const std::uint8_t> ready = encoder.Output();
        packed.stream.insert(packed.stream.end(), ready.begin(), ready.end());
        encoder.Take(ready.size());
    };
    for (std::size_t at = 0; at < samples.size(); at += kPiece) {
        encoder.Add(std::span(samples).subspan(at, std::min(kPiece, samples.size() - at)));
        takeOut();
    }
    encoder.Finish();
    takeOut();
    packed.stats = encoder.Stats();
    return packed;
}

// The measured child: packs a file of samples read in pieces, writing nothing, so that its
// peak is the encoder's.
int packFile(const char* path)
{
    std::FILE* in = std::fopen(path, "rb");
    if (in == nullptr)
        return 2;
    codec::Encoder encoder;
    std::vector<std::uint8_t> piece(kPiece);
    for (std::size_t got; (got = std::fread(piece.data(), 1, piece.size(), in)) > 0;) {
        encoder.Add(std::span(piece).first(got));
        encoder.Take(encoder.Output().size());
    }
    std::fclose(in);
    return encoder.Finish() == codec::EncodeError::None ? 0 : 1;
}

long peakKiB(const Bytes& samples, const fs::path& dir)
{
    fs::path file = dir / "samples.raw";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    std::fwrite(samples.data(), 1, samples.size(), out);
    std::fclose(out);
    Measured run = RunMeasured({"/proc/self/exe", "--pack-file", file.string()});
    fs::remove(file);
    if (run.status != 0) {
        std::fprintf(stderr, "packing %s failed\n", file.c_str());
        std::exit(1);
    }
    return run.peakKiB;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    if (argc == 3 && std::string(argv[1]) == "--pack-file")
        return packFile(argv[2]);
    std::size_t mebisamples = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 16;
    int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (mebisamples < 1 || runs < 1) {
        std::fprintf(stderr, "usage: pack_bench [MEBISAMPLES] [RUNS]\n");
        return 2;
    }
    std::size_t count = mebisamples << 20;

    std::printf("packing %zu Mi samples of each sound (%.1f minutes at 22050 Hz), %d runs, "
                "medians of one core's CPU time\n",
                mebisamples, static_cast<double>(count) / 22050 / 60, runs);
    std::printf("%-17s %9s %9s %9s %10s %12s %12s %5s\n", "sound", "optimal", "greedy", "literals",
                "vs greedy", "optimal MB/s", "greedy MB/s", "cuts");
    bool right = true;
    double slowest = 1e9;
    for (Signal signal : kAllSignals) {
        Bytes samples = MakeSignal(signal, count, 1);
        std::vector<double> optimalTimes, greedyTimes;
        Packed optimal;
        Bytes greedy;
        for (int run = 0; run < runs; ++run) {
            double start = cpuSeconds();
            optimal = pack(samples);
            double middle = cpuSeconds();
            greedy = PackGreedy(samples);
            optimalTimes.push_back(middle - start);
            greedyTimes.push_back(cpuSeconds() - middle);
        }
        std::size_t literals = PackLiterals(samples).size();
        for (const Bytes* stream : {&optimal.stream, &greedy}) {
            std::string fault = codec::CheckStream(*stream, samples).fault;
            if (!fault.empty()) {
                std::printf("%s: %s\n", NameOf(signal), fault.c_str());
                right = false;
            }
        }
        auto share = [&](std::size_t bytes) { return 100.0 * static_cast<double>(bytes) / count; };
        double speed = static_cast<double>(count) / 1e6 / median(optimalTimes);
        if (signal == Signal::Speech || signal == Signal::Noise)
            slowest = std::min(slowest, speed);
        std::printf("%-17s %8.2f%% %8.2f%% %8.2f%% %9.2f%% %12.1f %12.1f %5llu\n", NameOf(signal),
                    share(optimal.stream.size()), share(greedy.size()), share(literals),
                    100.0 * (static_cast<double>(optimal.stream.size()) / greedy.size() - 1), speed,
                    static_cast<double>(count) / 1e6 / median(greedyTimes),
                    static_cast<unsigned long long>(optimal.stats.cuts));
    }
    std::printf("  sizes are of the samples; vs greedy: the optimal stream's size against the "
                "greedy one's\n");
    std::printf("  packing speed on speech and noise: %.1f MB/s at the slowest (goal at least "
                "%.0f: %s)\n",
                slowest, kSpeedGoal, verdict(slowest >= kSpeedGoal));

    fs::path dir = fs::temp_directory_path() / ("pack-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    long shortPeak = peakKiB(MakeSignal(Signal::Speech, 1 << 20, 2), dir);
    long longPeak = peakKiB(MakeSignal(Signal::Speech, count, 2), dir);
    fs::remove_all(dir);
    std::printf("  peak memory of the encoder: %ld KiB on 1 Mi samples, %ld KiB on %zu Mi (goal "
                "under %ld KiB: %s)\n",
                shortPeak, longPeak, mebisamples, kMemoryGoalKiB,
                verdict(std::max(shortPeak, longPeak) < kMemoryGoalKiB));
    std::printf("  streams decode to their samples: %s\n", right ? "yes" : "NO");
    return right ? 0 : 1;
}
