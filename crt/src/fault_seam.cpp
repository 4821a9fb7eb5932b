#include "crt/fault_seam.h"

#include "os_file.h"

#include <cerrno>

namespace crt {
namespace {

testing::FaultHook& installed()
{
    static testing::FaultHook hook;
    return hook;
}

} // namespace

namespace testing {

ScopedFaultHook::ScopedFaultHook(FaultHook hook) { installed() = std::move(hook); }

ScopedFaultHook::~ScopedFaultHook() { installed() = nullptr; }

} // namespace testing

int os::injectedFault(testing::FileCall call, int fd, std::size_t size)
{
    const testing::FaultHook& hook = installed();
    return hook ? hook(call, fd, size) : 0;
}

bool os::injected(testing::FileCall call, int fd, std::size_t size)
{
    int code = injectedFault(call, fd, size);
    if (code != 0)
        errno = code;
    return code != 0;
}

} // namespace crt
