// What a converting process sets up about itself: standard descriptors that are open, and
// signals (console events on Windows) that end it only after a clean-up.
#pragma once

namespace crt {

// Opens the null device on any of descriptors 0 to 2 that is closed, so that no file the
// program opens later becomes its standard input, output or error. Returns a bit (1 << fd) for
// each that was closed: what the program writes there reaches no one.
unsigned openStandardDescriptors();

// From here on a signal whose default action ends the process (SIGINT, SIGTERM, SIGHUP, SIGUSR1,
// SIGALRM, SIGXCPU, the real-time signals, a fault...; on Windows every console event) first
// runs cleanUp, on the main thread unless a thread ends itself, and then ends it as it would
// have; one that was ignored when the process started stays ignored, and one that already had
// a handler keeps it. A closed pipe and a file-size limit become failed writes instead of ending
// it. A CPU-time limit whose soft limit is its hard one (as "ulimit -t" sets them) would end it
// by SIGKILL, which no clean-up outlives: a timer of the process's CPU time then sends SIGXCPU
// first, a second before the limit (a quarter of a second before a limit of one second).
// cleanUp must be safe in a signal handler. A second call only changes cleanUp.
void handleEndingSignals(void (*cleanUp)() noexcept);

// Whether a write to a closed pipe would have ended the process, had handleEndingSignals not
// made it a failed write: SIGPIPE had its default action when the process started. Never on
// Windows.
bool closedPipeEnds() noexcept;
// Where closedPipeEnds(), ends the process as the closed pipe would have, after the clean-up:
// by SIGPIPE, which a shell reports as 141. Returns otherwise.
void endByClosedPipe() noexcept;

// Runs the clean-up as an ending signal would, without ending the process: for a session that
// ends (WM_ENDSESSION). Nothing when none was set. From here on ending() is true.
void cleanUpForEnding() noexcept;

// Whether the clean-up for an ending has run: the process is about to end, and nothing new
// should be created for the clean-up to miss. Read it under EndingHeld.
bool ending() noexcept;

namespace testing {
// Forgets that the clean-up ran, for a test that goes on afterwards.
void forgetEnding() noexcept;
} // namespace testing

// While it lives, no clean-up runs in between: the signals are blocked in this thread (on
// Windows a lock is held that the console handler takes too). Guards the changes to what
// cleanUp walks. Threads started meanwhile inherit the block.
class EndingHeld {
public:
    EndingHeld() noexcept;
    ~EndingHeld();
    EndingHeld(const EndingHeld&) = delete;
    EndingHeld& operator=(const EndingHeld&) = delete;

private:
    alignas(16) unsigned char saved_[128]; // the thread's signal mask before
};

// In a child about to exec another program: the signal dispositions and mask as they were when
// the process started. Async-signal-safe.
void restoreStartSignals() noexcept;

} // namespace crt
