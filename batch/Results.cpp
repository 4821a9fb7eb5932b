#include "batch/Results.h"

namespace batch {

void BatchResult::Add(const FileResult& file)
{
    ++files;
    switch (file.outcome) {
    case Outcome::Converted:
        ++converted;
        break;
    case Outcome::Kept:
        ++skipped;
        break;
    case Outcome::Failed:
        failures.push_back(file);
        break;
    }
}

void BatchResult::Add(const BatchResult& other)
{
    files += other.files;
    converted += other.converted;
    skipped += other.skipped;
    failures.insert(failures.end(), other.failures.begin(), other.failures.end());
}

void BatchResult::Uncount(const FileResult& file)
{
    --converted;
    --files;
    Add(file);
}

AnsiString BatchResult::FailureSummary() const
{
    if (failures.empty() || files < 2)
        return AnsiString();
    return batch::FailureSummary(Failed(), files, failures.back().message);
}

AnsiString BatchResult::Counts() const
{
    return CountsLine(files, converted, skipped, Failed(), work);
}

} // namespace batch
