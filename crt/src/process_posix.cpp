#include "crt/process.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static_assert(sizeof(sigset_t) <= 128, "EndingHeld keeps a sigset_t");

namespace crt {
namespace {

// Every signal whose default action ends the process, and of them those that can be a fault of
// the thread that takes them.
constexpr int kEnding[] = {
    SIGHUP, SIGINT, SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGIO,  SIGPWR, SIGSTKFLT, SIGABRT, SIGTRAP, SIGSYS,  SIGILL,  SIGBUS,  SIGFPE,    SIGSEGV,
};
constexpr int kFaults[] = {SIGABRT, SIGTRAP, SIGSYS, SIGILL, SIGBUS, SIGFPE, SIGSEGV};
constexpr int kSoftened[] = {SIGPIPE, SIGXFSZ};

bool isFault(int signal)
{
    for (int fault : kFaults)
        if (fault == signal)
            return true;
    return false;
}

void (*cleanUpFunction)() noexcept = nullptr;
pthread_t mainThread;
std::atomic<bool> endingBegun{false};
// What the process started with, for its children; taken marks the signals handled here.
struct sigaction startActions[NSIG];
bool taken[NSIG];
bool softened[NSIG];
sigset_t startMask;
sigset_t heldSet; // the signals that EndingHeld blocks
bool handling = false;

void forEachEnding(void (*act)(int signal))
{
    for (int signal : kEnding)
        act(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        act(signal);
}

extern "C" void endAfterCleaning(int signal, siginfo_t* info, void*)
{
    // Sent to the process and taken by another thread: the main thread cleans up, so that it
    // never races its own changes. A thread's own fault or abort is cleaned up where it is.
    bool threadOwn =
        info != nullptr && (info->si_code == SI_TKILL || (isFault(signal) && info->si_code > 0));
    if (!threadOwn && !::pthread_equal(::pthread_self(), mainThread)) {
        ::pthread_kill(mainThread, signal);
        return;
    }
    int saved = errno;
    cleanUpForEnding();
    ::sigaction(signal, &startActions[signal], nullptr);
    ::raise(signal); // delivered when the handler returns, with the action it started with
    errno = saved;
}

// Where the soft CPU-time limit is the hard one, the kernel sends SIGKILL when it is reached, not
// SIGXCPU: a timer of the process's CPU time sends SIGXCPU before it. A soft limit a second
// lower would not do for a limit of one second: a soft limit of 0 sends SIGXCPU at once. The
// timer goes with an exec, and no child inherits it.
void warnBeforeTheHardCpuLimit()
{
    rlimit cpu{};
    if (!taken[SIGXCPU] || ::getrlimit(RLIMIT_CPU, &cpu) != 0 || cpu.rlim_max == RLIM_INFINITY ||
        cpu.rlim_cur != cpu.rlim_max || cpu.rlim_max == 0)
        return;
    // The process's CPU time counts from before its exec: the timer is set on that clock.
    long long at = static_cast<long long>(cpu.rlim_max) * 1000 - (cpu.rlim_max > 1 ? 1000 : 250);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGXCPU;
    timer_t timer;
    if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
        return;
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(at / 1000);
    when.it_value.tv_nsec = static_cast<long>(at % 1000) * 1000000;
    ::timer_settime(timer, TIMER_ABSTIME, &when, nullptr);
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
    if (handling)
        return;
    mainThread = ::pthread_self();
    ::pthread_sigmask(SIG_SETMASK, nullptr, &startMask);
    ::sigemptyset(&heldSet);
    forEachEnding([](int signal) {
        ::sigaction(signal, nullptr, &startActions[signal]);
        // Ignored: nohup and shells that start jobs in the background mean it. Handled already:
        // by a sanitizer, say, whose report should not be lost.
        taken[signal] = startActions[signal].sa_handler == SIG_DFL;
        // Blocking one that stays ignored changes nothing; a fault blocked would end the
        // process without the handler it has.
        if (taken[signal] || !isFault(signal))
            ::sigaddset(&heldSet, signal);
    });
    forEachEnding([](int signal) {
        if (!taken[signal])
            return;
        struct sigaction action {};
        action.sa_sigaction = endAfterCleaning;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        action.sa_mask = heldSet; // one clean-up at a time
        ::sigaction(signal, &action, nullptr);
    });
    for (int signal : kSoftened) {
        ::sigaction(signal, nullptr, &startActions[signal]);
        softened[signal] = true;
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        ::sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    handling = true;
    warnBeforeTheHardCpuLimit();
}

bool closedPipeEnds() noexcept
{
    return softened[SIGPIPE] && startActions[SIGPIPE].sa_handler == SIG_DFL;
}

void endByClosedPipe() noexcept
{
    if (!closedPipeEnds())
        return;
    cleanUpForEnding();
    ::sigaction(SIGPIPE, &startActions[SIGPIPE], nullptr);
    sigset_t pipe;
    ::sigemptyset(&pipe);
    ::sigaddset(&pipe, SIGPIPE);
    ::pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    ::raise(SIGPIPE);
}

void cleanUpForEnding() noexcept
{
    EndingHeld held;
    endingBegun.store(true);
    if (cleanUpFunction != nullptr)
        cleanUpFunction();
}

bool ending() noexcept { return endingBegun.load(); }

namespace testing {
void forgetEnding() noexcept { endingBegun.store(false); }
} // namespace testing

EndingHeld::EndingHeld() noexcept
{
    ::pthread_sigmask(SIG_BLOCK, &heldSet, reinterpret_cast<sigset_t*>(saved_));
}

EndingHeld::~EndingHeld()
{
    ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(saved_), nullptr);
}

void restoreStartSignals() noexcept
{
    if (!handling)
        return;
    for (int signal = 1; signal < NSIG; ++signal)
        if (taken[signal] || softened[signal])
            ::sigaction(signal, &startActions[signal], nullptr);
    ::pthread_sigmask(SIG_SETMASK, &startMask, nullptr);
}

} // namespace crt
