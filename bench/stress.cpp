// Stress runs of the converter, with the figures they give. Not tests: each prints what it
// measured and exits with 1 when anything was lost or wrong.
//
//   pcm-stress many EXTRACT [COUNT]      one drop of COUNT small files (10000)
//   pcm-stress big EXTRACT [MEGABYTES]   one input of that size (1024), against a 16 MiB one
//   pcm-stress nested [DEPTH]            drops nested DEPTH deep through the message pump (64)
#include "Measure.h"
#include "StreamGenerator.h"

#include "forms/Main.h"

#include <vcl/NoGuiBackend.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

Bytes slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spill(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> lines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> all;
    for (std::string line; std::getline(in, line);)
        all.push_back(line);
    return all;
}

std::size_t temporaryFilesIn(const fs::path& dir)
{
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().filename().string().rfind(".pcm-extract-", 0) == 0)
            ++count;
    return count;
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
            return true;
    }
}

fs::path scratch(const char* what)
{
    fs::path dir = fs::temp_directory_path() /
                   ("pcm-stress-" + std::string(what) + "-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

int many(const std::string& extract, std::size_t count)
{
    fs::path dir = scratch("many");
    std::vector<std::string> command{extract};
    std::vector<Bytes> expected;
    std::uint64_t inputBytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        KnownStream known = makeKnownStream(i, 20 + i % 500);
        char name[32];
        std::snprintf(name, sizeof name, "f%05zu.snd", i);
        spill((dir / name).string(), known.stream);
        command.push_back((dir / name).string());
        expected.push_back(waveFileOf(known.raw));
        inputBytes += known.stream.size();
    }
    std::string log = (dir / "stderr.txt").string();
    Measured run = RunMeasured(command, log);

    std::size_t right = 0, done = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%05zu.WAV", i);
        right += slurp((dir / name).string()) == expected[i];
    }
    for (const std::string& line : lines(log))
        done += line == "Done.";
    std::size_t left = temporaryFilesIn(dir);
    fs::remove_all(dir);

    std::printf("many: %zu files (%.1f KiB of input) in one drop\n", count, inputBytes / 1024.0);
    std::printf("  time %.2f s (%.0f files/s), CPU %.2f s, peak memory %ld KiB, exit status %d\n",
                run.seconds, count / run.seconds, run.cpuSeconds, run.peakKiB, run.status);
    std::printf("  outputs right %zu of %zu, \"Done.\" shown %zu times, temporary files left %zu\n",
                right, count, done, left);
    return run.status == 0 && right == count && done == count && left == 0 ? 0 : 1;
}

// Checks that the progress lines of one file go 00% to 90%, each once and in order, then Done.
bool progressInOrder(const std::vector<std::string>& log, int& shown)
{
    shown = 0;
    int last = -1;
    bool ordered = true, finished = false;
    for (const std::string& line : log) {
        int percent = 0;
        if (std::sscanf(line.c_str(), "Extracting... %d%%", &percent) == 1) {
            int tenth = percent % 10 == 0 ? percent / 10 : -1;
            ordered = ordered && !finished && tenth > last && tenth >= 0 && tenth <= 9;
            last = tenth;
            ++shown;
        } else if (line == "Done.") {
            finished = true;
        }
    }
    return ordered && finished;
}

int big(const std::string& extract, std::uint64_t megabytes)
{
    fs::path dir = scratch("big");
    struct Size {
        std::uint64_t megabytes;
        Measured run{};
        bool same = false;
        bool progress = false;
        int shown = 0;
        std::uintmax_t outputBytes = 0;
        Measured copy{}; // cp of the output: what writing it costs alone
    };
    std::vector<Size> sizes{{16}, {megabytes}};
    for (Size& size : sizes) {
        std::string input = (dir / "stream.snd").string();
        std::string output = (dir / "stream.WAV").string();
        std::string reference = (dir / "reference.wav").string();
        writeBenchmarkStream(input, size.megabytes << 20);
        std::string log = (dir / "stderr.txt").string();
        size.run = RunMeasured({extract, input}, log);
        size.progress = progressInOrder(lines(log), size.shown);
        size.outputBytes = fs::exists(output) ? fs::file_size(output) : 0;
        // The block-I/O baseline beside pcm-extract decodes the same stream its own way.
        std::string baseline =
            (fs::path(extract).parent_path().parent_path() / "bench" / "pcm-baseline").string();
        Measured referenceRun = RunMeasured({baseline, input, reference});
        size.same = referenceRun.status == 0 && sameFiles(output, reference);
        fs::remove(reference);
        size.copy = RunMeasured({"/bin/cp", output, reference});
        fs::remove(output);
        fs::remove(reference);
        fs::remove(input);
    }
    std::size_t left = temporaryFilesIn(dir);
    fs::remove_all(dir);
    bool ok = left == 0;
    for (const Size& size : sizes) {
        std::printf("big: %llu MiB input, %.1f MiB output: %.2f s (%.0f MiB/s in, CPU %.2f s), "
                    "peak %ld KiB, exit %d\n",
                    static_cast<unsigned long long>(size.megabytes), size.outputBytes / 1048576.0,
                    size.run.seconds, size.megabytes / size.run.seconds, size.run.cpuSeconds,
                    size.run.peakKiB, size.run.status);
        std::printf("  progress lines %d, in order 00%%..90%% then Done.: %s; same output as the "
                    "baseline: %s; cp of the output %.2f s (CPU %.2f s)\n",
                    size.shown, size.progress ? "yes" : "NO", size.same ? "yes" : "NO",
                    size.copy.seconds, size.copy.cpuSeconds);
        ok = ok && size.run.status == 0 && size.progress && size.same;
    }
    std::printf("  peak memory %ld KiB at %llu MiB against %ld KiB at 16 MiB; temporary files left "
                "%zu\n",
                sizes[1].run.peakKiB, static_cast<unsigned long long>(megabytes),
                sizes[0].run.peakKiB, left);
    return ok ? 0 : 1;
}

// Level k's first file posts the drop of level k+1 when it reaches 50%; every level drops two
// files, so each interrupted conversion must go on whole after the nested ones.
int nested(int depth)
{
    fs::path dir = scratch("nested");
    InstallBackend(std::make_unique<NoGuiBackend>());
    NoGuiBackend& backend = *NoGuiBackend::Current();
    Application->Title = "pcm-stress";
    Application->CreateForm(Form1);

    // File n of the drops is made from seed n, so its expected output can be made again.
    constexpr std::size_t kStreamSize = 300000;
    std::vector<std::vector<std::string>> drops(static_cast<std::size_t>(depth) + 1);
    std::vector<std::string> outputs;
    for (int level = 0; level <= depth; ++level) {
        for (const char* which : {"a", "b"}) {
            KnownStream known = makeKnownStream(outputs.size(), kStreamSize);
            std::string name = "level" + std::to_string(level) + which;
            spill((dir / (name + ".snd")).string(), known.stream);
            drops[static_cast<std::size_t>(level)].push_back((dir / (name + ".snd")).string());
            outputs.push_back((dir / (name + ".WAV")).string());
        }
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    long peakBefore = usage.ru_maxrss;
    int posted = 0;
    int deepest = 0;
    backend.SetPumpHook([&] {
        std::string file = Form1->L_FileName->Caption.get().str();
        std::string status = Form1->L_Status->Caption.get().str();
        if (posted < depth && file == "level" + std::to_string(posted) + "a.snd" &&
            status == "Extracting... 50%") {
            ++posted;
            backend.PostDrop(*Form1, drops[static_cast<std::size_t>(posted)]);
        }
    });
    int level = 0;
    std::set<std::string> started; // a nested drop's end shows the interrupted file's name again
    backend.TextShown = [&](TControl& control) {
        if (&control == Form1->L_FileName && started.insert(control.Caption.get().str()).second)
            deepest = std::max(deepest, ++level);
        if (&control == Form1->L_Status && control.Caption.get() == "Done.")
            --level;
    };
    auto start = std::chrono::steady_clock::now();
    backend.PostDrop(*Form1, drops[0]);
    Application->ProcessMessagesNow();
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    backend.SetPumpHook(nullptr);
    backend.TextShown = nullptr;
    ::getrusage(RUSAGE_SELF, &usage);
    long peakDuring = usage.ru_maxrss;

    std::size_t right = 0;
    for (std::size_t n = 0; n < outputs.size(); ++n)
        right += slurp(outputs[n]) == waveFileOf(makeKnownStream(n, kStreamSize).raw);
    std::size_t left = temporaryFilesIn(dir);
    auto failed = static_cast<int>(Form1->LastDrop.Failed());
    fs::remove_all(dir);

    std::printf("nested: %d drops posted from inside conversions, %zu files, %d conversions at "
                "once at the deepest\n",
                posted, outputs.size(), deepest);
    std::printf("  time %.2f s, peak memory %ld KiB before the drop and %ld KiB during it\n",
                seconds, peakBefore, peakDuring);
    std::printf("  failed %d, outputs right %zu of %zu, temporary files left %zu\n", failed, right,
                outputs.size(), left);
    Application->DestroyForms();
    return posted == depth && failed == 0 && right == outputs.size() && left == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "many" && argc > 2)
        return many(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 10000);
    if (mode == "big" && argc > 2)
        return big(argv[2], argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1024);
    if (mode == "nested")
        return nested(argc > 2 ? std::atoi(argv[2]) : 64);
    std::fprintf(stderr, "usage: pcm-stress many EXTRACT [COUNT] | big EXTRACT [MEGABYTES] | "
                         "nested [DEPTH]\n");
    return 2;
}
