#include "extract/FilesInUse.h"

FilesInUse::Claim::Claim(FilesInUse& set, Entry entry) : set_(set)
{
    set_.entries_.push_back(std::move(entry));
}

// Conversions nest, so the newest claim is always the one that ends first.
FilesInUse::Claim::~Claim() { set_.entries_.pop_back(); }

bool FilesInUse::Conflicts(const Entry& candidate) const
{
    auto isHeld = [&](const crt::FileId& id) {
        for (const Entry& entry : entries_)
            if (entry.input == id || entry.existingOutput == id || entry.temporary == id)
                return true;
        return false;
    };
    if (isHeld(candidate.input))
        return true;
    if (candidate.existingOutput && isHeld(*candidate.existingOutput))
        return true;
    for (const Entry& entry : entries_)
        if (candidate.output && entry.output == candidate.output)
            return true;
    return false;
}
