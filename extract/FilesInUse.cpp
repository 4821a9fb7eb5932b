#include "extract/FilesInUse.h"

namespace extract {

bool OutputKey::SameAs(const OutputKey& other) const
{
    return folder == other.folder && crt::sameFileName(name.c_str(), other.name.c_str());
}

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
        if (entry.output.SameAs(candidate.output))
            return true;
    return false;
}

} // namespace extract
