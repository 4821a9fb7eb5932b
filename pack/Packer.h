// The job of a batch that packs sound files into streams: each input is read as a sound file
// (SoundFile), its samples made (SampleSource), packed into the smallest stream the format allows
// and proven to decode to them as they are packed (StreamPacker). A stream is written only once
// it is proven: to a file, which gets its name only then; to a stream such as standard output,
// whole after its proof.
#pragma once

#include <batch/Batch.h>

#include <base/AnsiString.h>

namespace pack {

struct PackOptions {
    // The streams' extension.
    AnsiString extension = ".snd";
    // Converted samples are dithered as they become 8-bit; else rounded.
    bool dither = true;
};

class Packer : public batch::Job {
public:
    explicit Packer(const PackOptions& options = {})
        : Job(batch::Work::Pack, options.extension), options_(options)
    {}

    void Run(batch::FileTask& task) override;

private:
    PackOptions options_;
};

} // namespace pack
