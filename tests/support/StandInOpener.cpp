#include "support/StandInOpener.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr const char* kPrefix = "start-";

} // namespace

StandInOpener::StandInOpener(std::string_view body)
{
    const char* path = std::getenv("PATH");
    savedPath_ = path != nullptr ? path : "";
    // Each start's file is named by the time it began, so that the names sort in its order.
    std::string script = "#!/bin/sh\nlog=\"$(dirname \"$0\")/" + std::string(kPrefix) +
                         "$(date +%s%N)\"\n" + std::string(body);
    writeFile(dir / "xdg-open", Bytes(script.begin(), script.end()));
    ::chmod((dir / "xdg-open").c_str(), 0755);
    ::setenv("PATH", (dir.path() + ":" + savedPath_).c_str(), 1);
}

StandInOpener::~StandInOpener() { ::setenv("PATH", savedPath_.c_str(), 1); }

std::vector<std::string> StandInOpener::starts(std::size_t count) const
{
    std::vector<std::string> written;
    for (int i = 0; i < 1000; ++i) {
        written.clear();
        for (const std::string& name : dir.list())
            if (name.starts_with(kPrefix) && !name.ends_with(".tmp"))
                written.push_back(name);
        if (written.size() >= count)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(written.begin(), written.end());
    std::vector<std::string> texts;
    for (const std::string& name : written) {
        Bytes bytes = readFile(dir / name);
        texts.emplace_back(bytes.begin(), bytes.end());
    }
    return texts;
}

std::vector<std::vector<std::string>> StandInOpener::arguments(std::size_t count) const
{
    std::vector<std::vector<std::string>> all;
    for (const std::string& text : starts(count)) {
        std::vector<std::string> arguments;
        std::string current;
        for (char c : text) {
            if (c == '\0') {
                arguments.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        all.push_back(arguments);
    }
    return all;
}
