// pcm-extractor on the Linux desktop: WinMain on the Qt backend.
#include "batch/Signals.h"

#include <crt/process.h>

#include <vcl.h>
#include <vcl/QtBackend.h>

#include <QString>
#include <QtGlobal>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool haveDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return true;
    }
    return false;
}

// Qt ends the process with abort() when it cannot open its display; say so and leave instead.
void leaveOnFatal(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg) {
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return;
    }
    std::fprintf(stderr, "pcm-extractor: cannot open the window: %s\n",
                 message.toLocal8Bit().constData());
    std::_Exit(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fputs("pcm-extractor: no display to open the window on (DISPLAY and "
                   "WAYLAND_DISPLAY are not set).\n"
                   "Start it from a desktop session, or convert files with pcm-extract FILE...\n",
                   stderr);
        return 1;
    }
    crt::openStandardDescriptors();
    batch::HandleSignals();
    QtMessageHandler previous = qInstallMessageHandler(leaveOnFatal);
    std::unique_ptr<QtBackend> backend;
    {
        // Qt's threads start with the ending signals blocked: the main thread takes them.
        crt::EndingHeld held;
        backend = std::make_unique<QtBackend>(argc, argv);
    }
    qInstallMessageHandler(previous);
    InstallBackend(std::move(backend));

    // The program reads nothing from its command line; Qt has taken its own options from argv.
    char noArguments[] = "";
    int result = WinMain(nullptr, nullptr, noArguments, SW_SHOWNORMAL);

    Application->DestroyForms();
    InstallBackend(nullptr);
    return result;
}
