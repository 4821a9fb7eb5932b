#include "extract/Signals.h"

#include "extract/SafeOutput.h"

#include <csignal>

namespace extract {
namespace {

extern "C" void endAfterCleaning(int signal)
{
    SafeOutput::RemoveTemporaries();
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered when the handler returns, with the default action
}

} // namespace

void HandleSignals()
{
    std::signal(SIGINT, endAfterCleaning);
    std::signal(SIGTERM, endAfterCleaning);
#ifndef _WIN32
    std::signal(SIGHUP, endAfterCleaning);
    std::signal(SIGQUIT, endAfterCleaning);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace extract
