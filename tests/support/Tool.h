// pcm-extract run as a user runs it, from a shell.
#pragma once

#include <string>

struct ToolRun {
    int status;      // the exit status, -1 when it did not exit
    std::string out; // what it wrote on standard output, byte for byte
    std::string err; // what it wrote on standard error
};

// Makes pcm-extract runnable by other users, for a test that drops its privileges in a child
// process; call it before the fork.
void ShareToolWithOtherUsers();
// The path of the tool to run.
std::string PcmExtract();
// Runs pcm-extract with the arguments, which the shell splits (redirections included).
ToolRun RunPcmExtract(const std::string& arguments);
// Runs a shell command line, which names the tool by PcmExtract(); its standard output and
// error are those of the whole line.
ToolRun RunShell(const std::string& command);
// A path quoted for the shell.
std::string Quoted(const std::string& path);
