// The files that conversions in progress hold open. A drop handled in the middle of a
// conversion must not read or replace any of them, nor may the interrupted conversion replace
// what such a drop wrote.
#pragma once

#include <base/AnsiString.h>

#include <crt/files.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace batch {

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

        // The input, as the messages name it, of an output with that identity written since
        // the claim began, by a conversion nested in this one; null when none.
        const AnsiString* WrittenMeanwhile(const crt::FileId& id) const;

    private:
        FilesInUse& set_;
        std::size_t writtenBefore_;
    };

    // Whether converting this input to this output would touch a file in use: what exists at
    // the output's name by its identity, an output not written yet by its folder and name.
    bool Conflicts(const Entry& candidate) const;
    // Whether a conversion in progress is converting this very input into this output, so that
    // taking it again would only repeat that conversion.
    bool Converting(const Entry& candidate) const;
    // Notes an output just written, for the conversions in progress; nothing when none is.
    void Written(const crt::FileId& id, const AnsiString& from);

private:
    struct Write {
        crt::FileId id;
        AnsiString from;
    };

    std::vector<Entry> entries_;
    std::vector<Write> written_;
};

} // namespace batch
