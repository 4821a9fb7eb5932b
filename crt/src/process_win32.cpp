#include "crt/process.h"

#include <windows.h>

#include <new>

namespace crt {
namespace {

void (*cleanUpFunction)() noexcept = nullptr;
bool endingBegun = false; // changed and read under the lock

// Taken by the console handler's thread and around every change to what the clean-up walks.
CRITICAL_SECTION& endingLock()
{
    static CRITICAL_SECTION* lock = [] {
        auto* made = new CRITICAL_SECTION;
        InitializeCriticalSection(made);
        return made;
    }();
    return *lock;
}

// Every console event ends the process once the handler returns FALSE: Ctrl+C, Ctrl+Break, the
// console closed, logoff and shutdown. The handler runs on a thread of its own while the main
// thread goes on until the process ends; ending() keeps it from creating what the clean-up
// has missed.
BOOL WINAPI endAfterCleaning(DWORD)
{
    cleanUpForEnding();
    return FALSE;
}

} // namespace

// Handles are not descriptors: no file the program opens can become a standard handle.
unsigned openStandardDescriptors()
{
    unsigned closed = 0;
    const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (unsigned fd = 0; fd < 3; ++fd) {
        HANDLE handle = GetStdHandle(kinds[fd]);
        if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
            closed |= 1u << fd;
    }
    return closed;
}

void handleEndingSignals(void (*cleanUp)() noexcept)
{
    endingLock();
    cleanUpFunction = cleanUp;
    SetConsoleCtrlHandler(endAfterCleaning, TRUE);
}

// Windows has no signal for a closed pipe: a write to one fails, and that is all.
bool closedPipeEnds() noexcept { return false; }

void endByClosedPipe() noexcept {}

void cleanUpForEnding() noexcept
{
    EndingHeld held;
    endingBegun = true;
    if (cleanUpFunction != nullptr)
        cleanUpFunction();
}

bool ending() noexcept { return endingBegun; }

namespace testing {
void forgetEnding() noexcept
{
    EndingHeld held;
    endingBegun = false;
}
} // namespace testing

EndingHeld::EndingHeld() noexcept { EnterCriticalSection(&endingLock()); }

EndingHeld::~EndingHeld() { LeaveCriticalSection(&endingLock()); }

void restoreStartSignals() noexcept {}

} // namespace crt
