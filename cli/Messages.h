// What a command-line program says on standard error. Errors and warnings begin with the
// program's name, as GNU tools do, so that a script's log or a cron mail places them. Texts
// come escaped (Printable) from where they are made.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

class Messages {
public:
    // reachesNoOne: the stream was closed when the program started (the null device stands in),
    // so whatever is said is lost.
    Messages(std::FILE* stream, std::string program, bool reachesNoOne = false)
        : stream_(stream), program_(std::move(program)), reachesNoOne_(reachesNoOne)
    {}

    const std::string& Program() const { return program_; }
    // Writes the text as it is; Flush sends it.
    void Write(std::string_view text);
    void Flush();
    // A line of an error or a warning: "pcm-extract: <text>".
    std::string Prefixed(std::string_view text) const
    {
        return program_ + ": " + std::string(text);
    }
    void Error(std::string_view text);
    // Whether anything said was lost: the stream failed (a full disk, a closed pipe), or it was
    // closed at the start and something was said.
    bool Lost() const;

private:
    std::FILE* stream_;
    std::string program_;
    bool reachesNoOne_;
    bool said_ = false;
};
