#include "extract/Results.h"

#include <string>

namespace extract {

void BatchResult::Add(const FileResult& file)
{
    ++files;
    if (file.outcome == Outcome::Failed) {
        ++failed;
        lastFailure = file.message;
    }
}

void BatchResult::Add(const BatchResult& other)
{
    files += other.files;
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

} // namespace extract
