// Preloaded into 32-bit wine processes run under qemu-i386 on a kernel without 32-bit support.
// It mends what qemu's user mode does differently from a 32-bit kernel, where wine notices:
//  - exec: an execv of a 32-bit x86 program (wine starting a process, or its server) goes
//    through qemu-i386 again, with this library preloaded there; other programs start as
//    usual, and never with LD_PRELOAD, since a host program cannot load a 32-bit library;
//  - the trap number in a signal's context: qemu leaves it at -1, and wine tells a page fault
//    (guard pages, write watches, an access violation) from other faults by it; here it is set
//    from the signal.
// Built with -m32 -nostdlib: it declares the few C library functions it calls.
//   qemu-i386 -L / -E LD_PRELOAD=THIS.so WINE_LOADER PROGRAM...
extern "C" {
int execve(const char* path, char* const argv[], char* const envp[]);
int open(const char* path, int flags, ...);
long read(int fd, void* buffer, unsigned long count);
int close(int fd);
extern char** environ;

// The C library's struct sigaction on i386.
struct SignalAction {
    void* handler;
    unsigned long mask[32];
    int flags;
    void (*restorer)();
};
int __sigaction(int signal, const SignalAction* action, SignalAction* old);
}

#ifndef PCM_QEMU_I386
#error "PCM_QEMU_I386 names the qemu-i386 that runs the 32-bit programs"
#endif

namespace {

bool startsWith(const char* text, const char* prefix)
{
    while (*prefix != '\0')
        if (*text++ != *prefix++)
            return false;
    return true;
}

bool isI386Program(const char* path)
{
    unsigned char header[20] = {};
    int fd = open(path, 0);
    if (fd < 0)
        return false;
    long got = read(fd, header, sizeof header);
    close(fd);
    return got == sizeof header && header[0] == 0x7F && header[1] == 'E' && header[2] == 'L' &&
           header[3] == 'F' && header[4] == 1 /* 32-bit */ && header[18] == 3 /* EM_386 */ &&
           header[19] == 0;
}

int count(char* const* list)
{
    int n = 0;
    while (list != nullptr && list[n] != nullptr)
        ++n;
    return n;
}

// Signals and the x86 trap numbers a 32-bit kernel reports with them.
constexpr int kSigIll = 4, kSigTrap = 5, kSigFpe = 8, kSigSegv = 11;

int trapFor(int signal, int code)
{
    switch (signal) {
    case kSigSegv:
        return code == 1 || code == 2 ? 14 /* page fault */ : 13 /* protection fault */;
    case kSigIll:
        return 6; // invalid opcode
    case kSigTrap:
        return code == 0x80 /* SI_KERNEL: int3 */ ? 3 /* breakpoint */ : 1 /* debug */;
    case kSigFpe:
        return code == 1 ? 0 /* divide error */ : code == 2 ? 4 /* overflow */ : 16;
    default:
        return -1;
    }
}

using Handler = void (*)(int, void*, void*);
Handler handlers[65];

void withTrapNumber(int signal, void* info, void* context)
{
    // ucontext_t: flags, link and a 12-byte stack_t, then the registers; REG_TRAPNO is 12.
    int* trap = reinterpret_cast<int*>(static_cast<char*>(context) + 20) + 12;
    if (*trap == -1)
        *trap = trapFor(signal, reinterpret_cast<int*>(info)[2] /* si_code */);
    handlers[signal](signal, info, context);
}

} // namespace

extern "C" int execv(const char* path, char* const argv[])
{
    const char* preload = nullptr;
    char** env = static_cast<char**>(__builtin_alloca((count(environ) + 1) * sizeof(char*)));
    int kept = 0;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (startsWith(*entry, "LD_PRELOAD="))
            preload = *entry;
        else
            env[kept++] = *entry;
    }
    env[kept] = nullptr;
    if (preload == nullptr || !isI386Program(path))
        return execve(path, argv, env);

    int argc = count(argv);
    char** args = static_cast<char**>(__builtin_alloca((argc + 9) * sizeof(char*)));
    int n = 0;
    args[n++] = const_cast<char*>(PCM_QEMU_I386);
    args[n++] = const_cast<char*>("-L");
    args[n++] = const_cast<char*>("/");
    args[n++] = const_cast<char*>("-E");
    args[n++] = const_cast<char*>(preload);
    if (argc > 0) {
        args[n++] = const_cast<char*>("-0");
        args[n++] = argv[0];
    }
    args[n++] = const_cast<char*>(path);
    for (int i = 1; i < argc; ++i)
        args[n++] = argv[i];
    args[n] = nullptr;
    return execve(args[0], args, env);
}

extern "C" int sigaction(int signal, const SignalAction* action, SignalAction* old)
{
    constexpr int kSigInfo = 4;
    auto wrapper = reinterpret_cast<void*>(&withTrapNumber);
    if (action == nullptr || trapFor(signal, 0) < 0 || (action->flags & kSigInfo) == 0 ||
        reinterpret_cast<unsigned long>(action->handler) <= 1 /* default, ignore */)
        return __sigaction(signal, action, old);
    Handler previous = handlers[signal];
    handlers[signal] = reinterpret_cast<Handler>(action->handler);
    SignalAction wrapped = *action;
    wrapped.handler = wrapper;
    int result = __sigaction(signal, &wrapped, old);
    if (result != 0)
        handlers[signal] = previous;
    else if (old != nullptr && old->handler == wrapper)
        old->handler = reinterpret_cast<void*>(previous);
    return result;
}
