#include "extract/Results.h"

#include <string>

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
    AnsiString summary = "Done. " + AnsiString(std::to_string(Failed())) + " of " +
                         AnsiString(std::to_string(files)) + " files failed";
    return Failed() == 1 ? summary + ": " + failures.back().message : summary + ".";
}

AnsiString BatchResult::Counts() const
{
    auto count = [](std::size_t n) { return AnsiString(std::to_string(n)); };
    return count(files) + (files == 1 ? " file: " : " files: ") + count(converted) +
           " converted, " + count(skipped) + " skipped, " + count(Failed()) + " failed";
}

} // namespace extract
