#include "crt/process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

static_assert(sizeof(sigset_t) <= 128, "EndingHeld keeps a sigset_t");

namespace crt {
namespace {

constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSoftened[] = {SIGPIPE, SIGXFSZ};

void (*cleanUpFunction)() noexcept = nullptr;
pthread_t mainThread;
// What the process started with, for its children.
struct sigaction
    startActions[sizeof kEnding / sizeof *kEnding + sizeof kSoftened / sizeof *kSoftened];
sigset_t startMask;
bool handling = false;

sigset_t endingSet()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (int signal : kEnding)
        ::sigaddset(&set, signal);
    return set;
}

extern "C" void endAfterCleaning(int signal)
{
    // Another thread took it: the main thread cleans up, so that it never races its own changes.
    if (!::pthread_equal(::pthread_self(), mainThread)) {
        ::pthread_kill(mainThread, signal);
        return;
    }
    int saved = errno;
    if (cleanUpFunction != nullptr)
        cleanUpFunction();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal); // delivered when the handler returns, with the default action
    errno = saved;
}

} // namespace

unsigned openStandardDescriptors()
{
    unsigned closed = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        closed |= 1u << fd;
        // The lowest free descriptor: this one, since those below it are open by now.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0)
            ::close(opened);
    }
    return closed;
}

void handleEndingSignals(void (*cleanUp)() noexcept)
{
    cleanUpFunction = cleanUp;
    mainThread = ::pthread_self();
    ::pthread_sigmask(SIG_SETMASK, nullptr, &startMask);
    std::size_t slot = 0;
    for (int signal : kEnding) {
        struct sigaction& before = startActions[slot++];
        ::sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN)
            continue; // nohup and shells that start jobs in the background mean it
        struct sigaction action {};
        action.sa_handler = endAfterCleaning;
        action.sa_mask = endingSet(); // one clean-up at a time
        ::sigaction(signal, &action, nullptr);
    }
    for (int signal : kSoftened) {
        ::sigaction(signal, nullptr, &startActions[slot++]);
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    handling = true;
}

void cleanUpForEnding() noexcept
{
    EndingHeld held;
    if (cleanUpFunction != nullptr)
        cleanUpFunction();
}

EndingHeld::EndingHeld() noexcept
{
    sigset_t set = endingSet();
    ::pthread_sigmask(SIG_BLOCK, &set, reinterpret_cast<sigset_t*>(saved_));
}

EndingHeld::~EndingHeld()
{
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

void restoreStartSignals() noexcept
{
    if (!handling)
        return;
    std::size_t slot = 0;
    for (int signal : kEnding)
        ::sigaction(signal, &startActions[slot++], nullptr);
    for (int signal : kSoftened)
        ::sigaction(signal, &startActions[slot++], nullptr);
    ::pthread_sigmask(SIG_SETMASK, &startMask, nullptr);
}

} // namespace crt
