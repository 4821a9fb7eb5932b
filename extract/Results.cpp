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
        ++failed;
        lastFailure = file.message;
        break;
    }
}

void BatchResult::Add(const BatchResult& other)
{
    files += other.files;
    converted += other.converted;
    skipped += other.skipped;
    failed += other.failed;
    if (other.failed > 0)
        lastFailure = other.lastFailure;
}

AnsiString BatchResult::FailureSummary() const
{
    if (failed == 0 || files < 2)
        return AnsiString();
    AnsiString summary = "Done. " + AnsiString(std::to_string(failed)) + " of " +
                         AnsiString(std::to_string(files)) + " files failed";
    return failed == 1 ? summary + ": " + lastFailure : summary + ".";
}

AnsiString BatchResult::Counts() const
{
    auto count = [](std::size_t n) { return AnsiString(std::to_string(n)); };
    return count(files) + (files == 1 ? " file: " : " files: ") + count(converted) +
           " converted, " + count(skipped) + " skipped, " + count(failed) + " failed";
}

} // namespace extract
