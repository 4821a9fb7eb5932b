// pcm-extract run as a user runs it, from a shell.
#pragma once

#include <string>

struct ToolRun {
    int status;         // the exit status, -1 when it did not exit
    std::string output; // stdout and stderr together
};

// Runs pcm-extract with the arguments, which the shell splits.
ToolRun RunPcmExtract(const std::string& arguments);
// A path quoted for the shell.
std::string Quoted(const std::string& path);
