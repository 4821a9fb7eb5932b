// pcm-extract: converts the files named on the command line as one batch.
#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/TerminalView.h"
#include "extract/Converter.h"
#include "extract/Signals.h"

#include <crt/files.h>
#include <crt/process.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

// Standard output and error take what was written, or the run is a failure: a full disk or a
// closed pipe must not pass for success.
bool flushedWell()
{
    bool well = std::fflush(stdout) == 0 && !std::ferror(stdout);
    return std::fflush(stderr) == 0 && !std::ferror(stderr) && well;
}

int finish(int status)
{
    if (flushedWell())
        return status;
    return status == 0 ? 1 : status;
}

} // namespace

int main(int argc, char** argv)
{
    crt::openStandardDescriptors();
    PrepareArguments(argc, argv);
    CommandLine line = ParseCommandLine(argc, argv);
    switch (line.action) {
    case CommandLine::Action::Help:
        std::fputs(kUsage, stdout);
        return finish(0);
    case CommandLine::Action::Version:
        std::fputs("pcm-extract " PCM_VERSION "\n", stdout);
        return finish(0);
    case CommandLine::Action::Wrong:
        std::fprintf(stderr, "pcm-extract: %s\n%s", line.error.c_str(), kUsage);
        return finish(2);
    case CommandLine::Action::Convert:
        break;
    }
    if (!line.outputFolder.IsEmpty()) {
        std::optional<crt::PathInfo> folder = crt::pathInfo(line.outputFolder.c_str());
        if (!folder || !folder->isDirectory) {
            std::fprintf(stderr, "pcm-extract: cannot write into %s: %s\n",
                         line.outputFolder.c_str(),
                         folder ? "not a folder" : crt::errorText(errno));
            return finish(2);
        }
    }

    extract::HandleSignals();
    TerminalView view(stderr, PrepareProgressLine(stderr), line.quiet);
    extract::Converter converter({line.outputFolder, line.keepExisting});
    int status = 1;
    try {
        extract::BatchResult result = converter.ConvertFiles(line.files, view);
        view.BatchEnded(result);
        status = result.Failed() > 0 ? 1 : 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\npcm-extract: %s\n", error.what());
    }
    return finish(status);
}
