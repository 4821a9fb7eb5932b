// Packs generated sound files with pcm-pack and reports its times, CPU times and peak memory
// against their goals: a 10-minute 44.1 kHz stereo WAV file of speech and one of noise (the
// whole pipeline: reading, mixing, resampling, dithering, the optimal parse, the proof and the
// writing), and a 10-minute WAV file of the stream's own samples, packed sample for sample and
// extracted again. Exits with 1 only when a run fails or the round trip differs; a missed goal
// is reported, not failed.
//
//   pcm_pack_bench PACK EXTRACT [MINUTES] [RUNS]
#include "Measure.h"
#include "SoundGenerator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kTimeGoal = 10;           // seconds for 10 minutes of 44.1 kHz stereo
constexpr double kSpeedGoal = 10;          // MB of samples packed per CPU second, at least
constexpr long kMemoryGoalKiB = 32 * 1000; // peak, under 32 MB

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

std::vector<char> contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Runs {
    std::vector<double> seconds, cpuSeconds;
    long peakKiB = 0;
    bool failed = false;
};

Runs packRuns(const std::string& pack, const std::string& input, int runs)
{
    Runs result;
    for (int i = 0; i < runs; ++i) {
        Measured run = RunMeasured({pack, "-q", "-f", input});
        if (run.status != 0) {
            std::fprintf(stderr, "pcm-pack %s failed with status %d\n", input.c_str(), run.status);
            result.failed = true;
            return result;
        }
        result.seconds.push_back(run.seconds);
        result.cpuSeconds.push_back(run.cpuSeconds);
        result.peakKiB = std::max(result.peakKiB, run.peakKiB);
    }
    return result;
}

// One file: its runs and figures; false when a run failed.
bool benchFile(const char* what, const std::string& pack, const std::string& input, double samples,
               bool timeGoal, int runs, double minutes)
{
    Runs r = packRuns(pack, input, runs);
    if (r.failed)
        return false;
    std::string stream = fs::path(input).replace_extension(".snd").string();
    double seconds = median(r.seconds), cpu = median(r.cpuSeconds);
    double speed = samples / 1e6 / cpu;
    std::printf("%s: %.1f MB in, %.2f M samples packed into %.2f MB (%.1f %% of the samples)\n",
                what, static_cast<double>(fs::file_size(input)) / 1e6, samples / 1e6,
                static_cast<double>(fs::file_size(stream)) / 1e6,
                100.0 * static_cast<double>(fs::file_size(stream)) / samples);
    std::printf(
        "  %.3f s, CPU %.3f s: %.1f MB of samples per CPU second (goal at least %.0f: %s)\n",
        seconds, cpu, speed, kSpeedGoal, verdict(speed >= kSpeedGoal));
    if (timeGoal) {
        double tenMinutes = seconds * 10 / minutes;
        std::printf("  10 minutes at this pace: %.3f s (goal under %.0f s: %s)\n", tenMinutes,
                    kTimeGoal, verdict(tenMinutes < kTimeGoal));
    }
    std::printf("  peak memory %ld KiB (goal under %ld KiB: %s)\n", r.peakKiB, kMemoryGoalKiB,
                verdict(r.peakKiB < kMemoryGoalKiB));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    if (argc < 3) {
        std::fprintf(stderr, "usage: pcm_pack_bench PACK EXTRACT [MINUTES] [RUNS]\n");
        return 2;
    }
    std::string pack = argv[1];
    std::string extract = argv[2];
    double minutes = argc > 3 ? std::strtod(argv[3], nullptr) : 10;
    int runs = argc > 4 ? std::atoi(argv[4]) : 3;
    if (minutes <= 0 || runs < 1) {
        std::fprintf(stderr, "pcm_pack_bench: some minutes and one run at least\n");
        return 2;
    }
    fs::path dir = fs::temp_directory_path() / ("pcm-pack-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::printf("pcm-pack on generated files of %.0f minutes, %d runs each, medians\n", minutes,
                runs);
    double seconds = minutes * 60;
    double samples = seconds * 22050;
    bool ok = true;
    for (Sound sound : {Sound::Speech, Sound::Noise}) {
        std::string input = (dir / (std::string(nameOf(sound)) + ".wav")).string();
        writeSoundFile(input, sound, 44100, 2, seconds);
        std::string what = std::string(nameOf(sound)) + ", 44.1 kHz stereo 16-bit WAV";
        ok = benchFile(what.c_str(), pack, input, samples, true, runs, minutes) && ok;
        fs::remove(input);
    }

    // The lossless path: packed sample for sample, then extracted to the very same file.
    std::string lossless = (dir / "voice.WAV").string();
    writeStreamWave(lossless, Sound::Speech, seconds);
    ok = benchFile("speech, 22050 Hz mono 8-bit WAV (sample for sample)", pack, lossless, samples,
                   false, runs, minutes) &&
         ok;
    std::string again = (dir / "again").string();
    fs::create_directories(again);
    Measured extracted = RunMeasured({extract, "-q", "-o", again, (dir / "voice.snd").string()});
    bool same = extracted.status == 0 && contents(lossless) == contents(again + "/voice.WAV");
    std::printf("  extracted again: the same file byte for byte: %s\n", same ? "yes" : "NO");
    ok = ok && same;

    // The peak does not grow with the length: one minute of the same.
    std::string short_ = (dir / "short.wav").string();
    writeSoundFile(short_, Sound::Speech, 44100, 2, 60);
    Runs one = packRuns(pack, short_, 1);
    if (!one.failed)
        std::printf("peak memory on one minute of 44.1 kHz stereo speech: %ld KiB\n", one.peakKiB);
    fs::remove_all(dir);
    return ok && !one.failed ? 0 : 1;
}
