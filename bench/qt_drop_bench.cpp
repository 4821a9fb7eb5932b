// A large stream dropped on the Qt main window (offscreen unless QT_QPA_PLATFORM says
// otherwise), timed against pcm-extract converting the same stream, turn about. While the
// window converts, a 10 ms timer asks it to repaint, as a desktop does when it is uncovered;
// the paints done and the longest wait between two timer ticks show whether it stays live.
//
//   pcm_qt_bench EXTRACT [MEGABYTES] [RUNS]
#include "StreamGenerator.h"

#include "app/Title.h"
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
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double timeProcess(const std::string& program, const std::string& input)
{
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(input.c_str()),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0x1 /* O_WRONLY */, 0);
    auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    auto stop = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return seconds(stop - start);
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
    double seconds;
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
    auto start = Clock::now();
    QCoreApplication::sendEvent(window, &drop);
    QCoreApplication::processEvents();
    auto stop = Clock::now();
    repaint.stop();
    if (!drop.isAccepted() || Form1->L_Status->Caption.get() != "Done.") {
        std::fprintf(stderr, "the window did not convert the drop: %s\n",
                     Form1->L_Status->Caption.get().c_str());
        std::exit(1);
    }
    longestGap = std::max(longestGap, stop - lastTick);
    return {seconds(stop - start), counter.paints, QtBackend::Current()->QueueLooks - looksBefore,
            seconds(longestGap)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    if (argc < 2) {
        std::fprintf(stderr, "usage: pcm_qt_bench EXTRACT [MEGABYTES] [RUNS]\n");
        return 2;
    }
    std::string extract = argv[1];
    std::uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 48;
    int runs = argc > 3 ? std::atoi(argv[3]) : 5;
    if (megabytes < 32 || runs < 1) {
        std::fprintf(stderr, "pcm_qt_bench: at least 32 MB and one run\n");
        return 2;
    }

    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("pcm-qt-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir / "cli");
    fs::create_directories(dir / "window");
    std::string cliInput = (dir / "cli/stream.snd").string();
    std::string windowInput = (dir / "window/stream.snd").string();
    writeBenchmarkStream(cliInput, megabytes << 20);
    fs::copy_file(cliInput, windowInput);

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

    std::vector<double> cliTimes, windowTimes;
    std::vector<WindowRun> windowRuns;
    for (int i = 0; i < runs; ++i) {
        // Each run writes a new file: removing a large earlier one is no part of the measure.
        fs::remove(dir / "cli/stream.WAV");
        fs::remove(dir / "window/stream.WAV");
        cliTimes.push_back(timeProcess(extract, cliInput));
        windowRuns.push_back(dropOnWindow(window, windowInput, counter));
        windowTimes.push_back(windowRuns.back().seconds);
    }
    bool same = sameFiles((dir / "cli/stream.WAV").string(), (dir / "window/stream.WAV").string());
    auto outputBytes = fs::file_size(dir / "window/stream.WAV");
    window->removeEventFilter(&counter);
    Application->DestroyForms();
    InstallBackend(nullptr);
    fs::remove_all(dir);

    double c = median(cliTimes), w = median(windowTimes);
    std::printf("input %llu MiB, output %.1f MiB, %d runs each, turn about, medians:\n",
                static_cast<unsigned long long>(megabytes), outputBytes / 1048576.0, runs);
    std::printf("  pcm-extract (whole process)   %.3f s\n", c);
    std::printf("  drop on the Qt window         %.3f s\n", w);
    std::printf("  time ratio window / pcm-extract: %.3f (limit 1.25)\n", w / c);
    for (const WindowRun& run : windowRuns)
        std::printf("  window run %.3f s: %ld paints, %ld looks at the queue, longest wait "
                    "between 10 ms ticks %.1f ms\n",
                    run.seconds, run.paints, run.queueLooks, run.longestTickGap * 1000);
    std::printf("  outputs identical: %s\n", same ? "yes" : "NO");
    return same && w / c <= 1.25 ? 0 : 1;
}
