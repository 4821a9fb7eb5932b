#include "batch/FilesInUse.h"

namespace batch {

bool OutputKey::SameAs(const OutputKey& other) const
{
    return folder == other.folder && crt::sameFileName(name.c_str(), other.name.c_str());
}

FilesInUse::Claim::Claim(FilesInUse& set, Entry entry)
    : set_(set), writtenBefore_(set.written_.size())
{
    set_.entries_.push_back(std::move(entry));
}

// Conversions nest, so the newest claim is always the one that ends first.
FilesInUse::Claim::~Claim()
{
    set_.entries_.pop_back();
    if (set_.entries_.empty())
        set_.written_.clear();
}

const AnsiString* FilesInUse::Claim::WrittenMeanwhile(const crt::FileId& id) const
{
    for (std::size_t i = writtenBefore_; i < set_.written_.size(); ++i)
        if (set_.written_[i].id == id)
            return &set_.written_[i].from;
    return nullptr;
}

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

bool FilesInUse::Converting(const Entry& candidate) const
{
    for (const Entry& entry : entries_)
        if (entry.input == candidate.input && entry.output.SameAs(candidate.output))
            return true;
    return false;
}

void FilesInUse::Written(const crt::FileId& id, const AnsiString& from)
{
    if (!entries_.empty())
        written_.push_back({id, from});
}

} // namespace batch
