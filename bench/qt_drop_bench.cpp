// A large stream dropped on the Qt main window (offscreen unless QT_QPA_PLATFORM says
// otherwise), timed against pcm-extract converting the same stream, turn about. While the
// window converts, a 10 ms timer asks it to repaint, as a desktop does when it is uncovered;
// the paints done and the longest wait between two timer ticks show whether it stays live.
//
// Where the window's time goes: each turn also converts the stream in this process with no
// window (the library alone), and the CPU time, the involuntary context switches and the paints
// of every run are kept. On a loaded machine the wall times of single runs scatter with the CPU
// share each gets; CPU times hardly do. The figures are reported against their goal; the exit
// status is 1 only when the outputs differ.
//
//   pcm_qt_bench EXTRACT [MEGABYTES] [RUNS]
#include "Measure.h"
#include "StreamGenerator.h"

#include "app/Title.h"
#include "batch/Messages.h"
#include "extract/Extraction.h"
#include "forms/About.h"
#include "forms/Main.h"

#include <vcl/QtBackend.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr double kWindowGoal = 1.05; // the window's time / pcm-extract's, at most

// The CPU time and the involuntary context switches of this process so far.
struct Usage {
    double cpuSeconds;
    long switches;
};
Usage usageNow()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto secondsOf = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), usage.ru_nivcsw};
}

struct Turn {
    double seconds;
    double cpuSeconds;
    long switches;
};

// The conversion alone, as pcm-extract runs it but in this process and with no face.
struct Silent : batch::BatchEvents {
    void FileStarted(const batch::FileNames&) override {}
    void FileEnded(const batch::FileResult& result) override
    {
        failed = result.outcome == batch::Outcome::Failed;
    }
    void CommitFailed(const batch::FileResult&) override { failed = true; }
    void Group() override {}
    void Tenth(int) override {}
    bool failed = false;
};

Turn convertHere(const std::string& path)
{
    Silent events;
    batch::Batch batcher;
    extract::Extraction extraction;
    Usage before = usageNow();
    auto start = Clock::now();
    batcher.Run({AnsiString(path)}, extraction, events);
    auto stop = Clock::now();
    Usage after = usageNow();
    if (events.failed) {
        std::fprintf(stderr, "the library did not convert %s\n", path.c_str());
        std::exit(1);
    }
    return {seconds(stop - start), after.cpuSeconds - before.cpuSeconds,
            after.switches - before.switches};
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

struct WindowRun {
    Turn turn;
    long paints;
    long queueLooks;
    double longestTickGap;
};

// One drop of the file on the window, as a file manager makes it; the conversion runs when
// the posted drop is dispatched.
WindowRun dropOnWindow(QWidget* window, const std::string& path, PaintCounter& counter)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
    QDragEnterEvent enter(QPoint(200, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(QPointF(200, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);

    Clock::time_point lastTick = Clock::now();
    Clock::duration longestGap{};
    QTimer repaint;
    repaint.setInterval(10);
    QObject::connect(&repaint, &QTimer::timeout, [&] {
        auto now = Clock::now();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        window->update();
    });

    counter.paints = 0;
    long looksBefore = QtBackend::Current()->QueueLooks;
    repaint.start();
    Usage before = usageNow();
    auto start = Clock::now();
    QCoreApplication::sendEvent(window, &drop);
    QCoreApplication::processEvents();
    auto stop = Clock::now();
    Usage after = usageNow();
    repaint.stop();
    if (!drop.isAccepted() || Form1->L_Status->Caption.get() != batch::kDoneText) {
        std::fprintf(stderr, "the window did not convert the drop: %s\n",
                     Form1->L_Status->Caption.get().c_str());
        std::exit(1);
    }
    longestGap = std::max(longestGap, stop - lastTick);
    return {{seconds(stop - start), after.cpuSeconds - before.cpuSeconds,
             after.switches - before.switches},
            counter.paints,
            QtBackend::Current()->QueueLooks - looksBefore,
            seconds(longestGap)};
}

// What one paint of the window costs, asked for outside a conversion.
double secondsPerPaint(QWidget* window)
{
    constexpr int kPaints = 200;
    auto start = Clock::now();
    for (int i = 0; i < kPaints; ++i)
        window->repaint();
    return seconds(Clock::now() - start) / kPaints;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Take> double medianOf(const std::vector<Turn>& turns, Take take)
{
    std::vector<double> values;
    for (const Turn& turn : turns)
        values.push_back(take(turn));
    return median(values);
}

bool sameFiles(const std::string& a, const std::string& b)
{
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    return std::equal(std::istreambuf_iterator<char>(x), std::istreambuf_iterator<char>(),
                      std::istreambuf_iterator<char>(y), std::istreambuf_iterator<char>());
}

} // namespace

int main(int argc, char** argv)
{
    if (int status; RunMeasureMode(argc, argv, status))
        return status;
    if (argc < 2) {
        std::fprintf(stderr, "usage: pcm_qt_bench EXTRACT [MEGABYTES] [RUNS]\n");
        return 2;
    }
    std::string extract = argv[1];
    std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 48;
    int runs = argc > 3 ? std::atoi(argv[3]) : 7;
    if (megabytes < 32 || runs < 1) {
        std::fprintf(stderr, "pcm_qt_bench: at least 32 MB and one run\n");
        return 2;
    }

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pcm-qt-bench-" + std::to_string(::getpid()));
    for (const char* face : {"cli", "window", "library"})
        fs::create_directories(dir / face);
    std::string cliInput = (dir / "cli/stream.snd").string();
    std::string windowInput = (dir / "window/stream.snd").string();
    std::string libraryInput = (dir / "library/stream.snd").string();
    writeBenchmarkStream(cliInput, megabytes << 20);
    fs::copy_file(cliInput, windowInput);
    fs::copy_file(cliInput, libraryInput);

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    InstallBackend(std::make_unique<QtBackend>(qtArgc, qtArgv));
    Application->Title = kApplicationTitle;
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QCoreApplication::processEvents();
    QWidget* window = QtBackend::WidgetOf(*Form1);
    PaintCounter counter;
    window->installEventFilter(&counter);
    double paintSeconds = secondsPerPaint(window);

    std::vector<Turn> cliTurns, windowTurns, libraryTurns;
    std::vector<WindowRun> windowRuns;
    for (int i = 0; i < runs; ++i) {
        // Each run writes a new file: removing a large earlier one is no part of the measure.
        for (const char* face : {"cli", "window", "library"})
            fs::remove(dir / face / "stream.WAV");
        Measured cli = RunMeasured({extract, cliInput});
        if (cli.status != 0) {
            std::fprintf(stderr, "%s failed with status %d\n", extract.c_str(), cli.status);
            return 1;
        }
        cliTurns.push_back({cli.seconds, cli.cpuSeconds, cli.involuntarySwitches});
        windowRuns.push_back(dropOnWindow(window, windowInput, counter));
        windowTurns.push_back(windowRuns.back().turn);
        libraryTurns.push_back(convertHere(libraryInput));
    }
    bool same =
        sameFiles((dir / "cli/stream.WAV").string(), (dir / "window/stream.WAV").string()) &&
        sameFiles((dir / "cli/stream.WAV").string(), (dir / "library/stream.WAV").string());
    auto outputBytes = fs::file_size(dir / "window/stream.WAV");
    window->removeEventFilter(&counter);
    Application->DestroyForms();
    InstallBackend(nullptr);
    fs::remove_all(dir);

    auto wall = [](const Turn& t) { return t.seconds; };
    auto cpu = [](const Turn& t) { return t.cpuSeconds; };
    double c = medianOf(cliTurns, wall), w = medianOf(windowTurns, wall);
    double cc = medianOf(cliTurns, cpu), wc = medianOf(windowTurns, cpu);
    std::printf("input %llu MiB, output %.1f MiB, %d runs each, turn about, medians:\n",
                static_cast<unsigned long long>(megabytes), outputBytes / 1048576.0, runs);
    std::printf("  %-32s %.3f s, CPU %.3f s\n", "pcm-extract (whole process)", c, cc);
    std::printf("  %-32s %.3f s, CPU %.3f s\n", "drop on the Qt window", w, wc);
    std::printf("  %-32s %.3f s, CPU %.3f s\n", "the library alone, in this process",
                medianOf(libraryTurns, wall), medianOf(libraryTurns, cpu));
    std::printf("  time window / pcm-extract: %.3f (goal at most %.2f: %s)\n", w / c, kWindowGoal,
                w / c <= kWindowGoal ? "met" : "NOT MET");
    std::printf("  CPU time window / pcm-extract: %.3f\n", wc / cc);
    std::printf("  one paint of the window: %.2f ms\n", paintSeconds * 1000);
    std::printf("  runs, turn about (wall s / CPU s / involuntary switches):\n");
    for (int i = 0; i < runs; ++i) {
        const WindowRun& run = windowRuns[static_cast<std::size_t>(i)];
        auto show = [](const Turn& t) {
            std::printf("%.3f / %.3f / %4ld", t.seconds, t.cpuSeconds, t.switches);
        };
        std::printf("    pcm-extract ");
        show(cliTurns[static_cast<std::size_t>(i)]);
        std::printf("   window ");
        show(run.turn);
        std::printf("   library ");
        show(libraryTurns[static_cast<std::size_t>(i)]);
        std::printf("\n      window: %ld paints, %ld looks at the queue, longest wait between "
                    "10 ms ticks %.1f ms\n",
                    run.paints, run.queueLooks, run.longestTickGap * 1000);
    }
    std::printf("  outputs identical: %s\n", same ? "yes" : "NO");
    return same ? 0 : 1;
}
