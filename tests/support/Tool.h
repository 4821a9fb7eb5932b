// pcm-extract run as a user runs it, from a shell.
#pragma once

#include <string>

struct ToolRun {
    int status;         // the exit status, -1 when it did not exit
    std::string output; // stdout and stderr together
};

// Makes pcm-extract runnable by other users, for a test that drops its privileges in a child
// process; call it before the fork.
void ShareToolWithOtherUsers();
// Runs pcm-extract with the arguments, which the shell splits.
ToolRun RunPcmExtract(const std::string& arguments);
// A path quoted for the shell.
std::string Quoted(const std::string& path);
