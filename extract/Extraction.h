// The job of a batch that turns compressed sample streams into WAV files: each input is checked
// to hold a stream (InputChecks.h), decoded into its output (Decoder.h) and given its header.
#pragma once

#include "extract/Decoder.h"

#include <batch/Batch.h>

#include <memory>
#include <vector>

namespace extract {

class Extraction : public batch::Job {
public:
    Extraction() : Job(batch::Work::Convert, ".WAV") {}

    // A file's output is written behind a reservation for its header, which is written last; an
    // output that is a stream gets its header first, so the stream is decoded twice, once to
    // count its samples and once to write them, and the header's sizes are right before its
    // first byte goes out.
    void Run(batch::FileTask& task) override;

private:
    void toFile(batch::FileTask& task, DecodeMemory& memory);
    void toStream(batch::FileTask& task);

    // The decoders' memory, taken by the first file and kept for the others; a file taken while
    // another decodes (a drop handled meanwhile) takes one of its own.
    std::vector<std::unique_ptr<DecodeMemory>> spare_;
};

} // namespace extract
