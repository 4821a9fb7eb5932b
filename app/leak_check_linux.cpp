// The leak check of the sanitised build, as the window program runs it on the Linux desktop:
// libdbus keeps what it allocated for the connection to the session bus, which Qt opens for the
// desktop's services, until the process ends. That is not ours, and without this every debug
// run would end with a leak report and exit status 1. LSAN_OPTIONS still rules where it is set.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

// Without the table of the suppressions used at every exit.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
#endif
