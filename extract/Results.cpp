#include "extract/Results.h"

namespace extract {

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

AnsiString BatchResult::FailureSummary() const
{
    if (failures.empty() || files < 2)
        return AnsiString();
    return extract::FailureSummary(Failed(), files, failures.back().message);
}

AnsiString BatchResult::Counts() const { return CountsLine(files, converted, skipped, Failed()); }

} // namespace extract
