// The files that conversions in progress hold open. A drop handled in the middle of a
// conversion must not read or replace any of them.
#pragma once

#include <crt/files.h>

#include <optional>
#include <string>
#include <vector>

namespace extract {

// An output is known by its folder and its name, since it may not exist yet.
struct OutputKey {
    crt::FileId folder;
    std::string name;
    // Names are compared as the file system compares them.
    bool SameAs(const OutputKey& other) const;
};

class FilesInUse {
public:
    struct Entry {
        crt::FileId input;
        std::optional<crt::FileId> existingOutput;
        OutputKey output;
        std::optional<crt::FileId> temporary;
    };

    // Holds an entry for as long as it lives.
    class Claim {
    public:
        Claim(FilesInUse& set, Entry entry);
        ~Claim();
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

    private:
        FilesInUse& set_;
    };

    // Whether converting this input to this output would touch a file in use.
    bool Conflicts(const Entry& candidate) const;

private:
    std::vector<Entry> entries_;
};

} // namespace extract
