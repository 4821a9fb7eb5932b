// The window program as a user of the sanitised build runs it on a desktop: closed with the
// window manager's close, it ends with status 0 and no sanitizer report, whatever the desktop's
// libraries keep at exit.
#include "XSession.h"
#include "support/Title.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(ProgramOnTheDesktop, EndsWithStatusZeroAndNoSanitizerReportWhenClosed)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("LSAN_OPTIONS"); // the tests' own suppressions are not the user's
    environment.remove("ASAN_OPTIONS");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(PCM_EXTRACTOR_PATH, {});
    ASSERT_TRUE(program.waitForStarted());
    std::optional<QString> window =
        runBeside("xdotool", {"search", "--sync", "--name", QString::fromUtf8(kTitle)});
    ASSERT_TRUE(window.has_value());
    QString id = window->split('\n').first();
    // The window manager's close, once it has framed the window; again until the program ends,
    // as a loaded machine may be slow to start it.
    ASSERT_TRUE(pumpUntil([&] {
        std::optional<QString> extents = runBeside("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
        return extents && extents->contains('=');
    }));
    bool ended = false;
    for (int attempt = 0; attempt < 10 && !ended; ++attempt) {
        runBeside("xdotool", {"windowactivate", id, "sleep", "0.5", "key", "alt+F4"});
        ended = program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended);
    QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Sanitizer")) << errors.toStdString();
}

} // namespace
