// Converts one large generated stream with pcm-extract and with the block-I/O baseline, turn
// about, and reports time and peak memory of each and their ratio.
//
//   pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS]
#include "StreamGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Sample {
    double seconds;
    long peakKiB;
};

Sample run(const std::vector<std::string>& command)
{
    std::vector<char*> argv;
    for (const std::string& arg : command)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1 /* O_WRONLY */, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(child, &status, 0, &usage);
    auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double>(stop - start).count(), usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: pcm_bench EXTRACT BASELINE [MEGABYTES] [RUNS]\n");
        return 2;
    }
    std::string extract = argv[1];
    std::string baseline = argv[2];
    std::uint64_t megabytes = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 48;
    int runs = argc > 4 ? std::atoi(argv[4]) : 5;

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pcm-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string input = (dir / "stream.snd").string();
    std::string ours = (dir / "stream.WAV").string();
    std::string theirs = (dir / "baseline.wav").string();
    writeBenchmarkStream(input, megabytes << 20);

    std::vector<double> oursTimes, baseTimes;
    long oursPeak = 0, basePeak = 0;
    for (int i = 0; i < runs; ++i) {
        Sample b = run({baseline, input, theirs});
        Sample o = run({extract, input});
        baseTimes.push_back(b.seconds);
        oursTimes.push_back(o.seconds);
        basePeak = std::max(basePeak, b.peakKiB);
        oursPeak = std::max(oursPeak, o.peakKiB);
    }
    bool same = slurp(ours) == slurp(theirs);
    auto outputBytes = fs::file_size(ours);
    fs::remove_all(dir);

    double o = median(oursTimes), b = median(baseTimes);
    std::printf("input %llu MiB, output %.1f MiB, %d runs each, medians:\n",
                static_cast<unsigned long long>(megabytes), outputBytes / 1048576.0, runs);
    std::printf("  baseline     %.3f s  %.0f MiB/s out  peak %ld KiB\n", b,
                outputBytes / 1048576.0 / b, basePeak);
    std::printf("  pcm-extract  %.3f s  %.0f MiB/s out  peak %ld KiB\n", o,
                outputBytes / 1048576.0 / o, oursPeak);
    std::printf("  time ratio pcm-extract / baseline: %.3f\n", o / b);
    std::printf("  outputs identical: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
