// A batch of extractions as the programs run one, for the tests that drive the library.
#pragma once

#include <batch/Batch.h>
#include <extract/Extraction.h>

#include <vector>

inline batch::BatchResult ConvertFiles(const std::vector<AnsiString>& paths,
                                       batch::BatchEvents& events,
                                       const batch::BatchOptions& options = {})
{
    extract::Extraction extraction;
    return batch::Batch(options).Run(paths, extraction, events);
}
