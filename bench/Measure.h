// Runs a command and measures it: exit status, wall time, CPU time and peak memory, and, under
// valgrind, the instructions it executes (which, unlike times, do not depend on the load).
//
// Linux counts a process's memory before its exec into its peak, and a child spawned from a
// large process starts as that process; so the command runs as a grandchild, under a fresh
// copy of the calling program that only waits for it. Every program that measures starts with
//   if (int status; RunMeasureMode(argc, argv, status)) return status;
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Measured {
    int status = -1; // exit status, -1 when it did not exit
    double seconds = 0;
    double cpuSeconds = 0; // user and system
    long peakKiB = 0;
    long involuntarySwitches = 0; // taken off the CPU for another process
};

// stderrPath receives the command's stderr; its stdout goes to /dev/null.
Measured RunMeasured(const std::vector<std::string>& command,
                     const std::string& stderrPath = "/dev/null");

// Whether valgrind can be run, and the instructions the command executes under it (0 when the
// command failed).
bool HaveValgrind();
std::uint64_t CountInstructions(const std::vector<std::string>& command);

// The measuring copy's side: true when argv asks for it, with the status to exit with.
bool RunMeasureMode(int argc, char** argv, int& status);
