// A stand-in xdg-open first on PATH for the life of the object, so that opening a document
// needs no desktop: by default it records the arguments of each start.
#pragma once

#include "support/TempDir.h"

#include <string>
#include <string_view>
#include <vector>

class StandInOpener {
public:
    // The script's body after "#!/bin/sh"; $log names a fresh file for its start.
    explicit StandInOpener(std::string_view body = kRecorder);
    ~StandInOpener();
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    // What each start wrote, in order, once count starts have written (or after some seconds).
    std::vector<std::string> starts(std::size_t count) const;
    // The arguments of each start, as the recorder wrote them.
    std::vector<std::vector<std::string>> arguments(std::size_t count) const;
    // PATH without the stand-in, as it was.
    const std::string& savedPath() const { return savedPath_; }

    // Each argument followed by a zero byte; written whole, then renamed into place.
    static constexpr std::string_view kRecorder =
        "printf '%s\\0' \"$@\" > \"$log.tmp\" && mv \"$log.tmp\" \"$log\"\n";
    TempDir dir;

private:
    std::string savedPath_;
};
