// A sound file as libsndfile reads it: any of its formats (WAV of every depth, FLAC, Ogg, AIFF
// and the rest), from a stream of ours, so that an input opens, fails and is named as every
// input does.
#pragma once

#include <crt/stream.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace pack {

struct SoundFormat {
    int rate = 0;
    int channels = 0;
    std::int64_t frames = -1; // -1 where the file does not tell
    int container = 0;        // libsndfile's major format (SF_FORMAT_WAV...)
    int encoding = 0;         // and its subtype (SF_FORMAT_PCM_16...)

    // Whether each frame is one unsigned 8-bit sample at 22050 Hz as a stream holds them, so
    // that packing takes them as they are.
    bool IsStreamSamples() const;
    // "44100 Hz, 2 channels, 16 bits".
    std::string Description() const;
};

class SoundFile {
public:
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Reads the sound file that the stream holds from its start; the stream must outlive it.
    // Null, with why in error, when libsndfile reads no sound in it.
    static std::unique_ptr<SoundFile> Open(crt::FILE* stream, std::string& error);

    const SoundFormat& Format() const { return format_; }
    // Up to count frames, their channels interleaved, as floats where full scale is 1; fewer
    // only at the end and on a failure (Failure() tells).
    std::size_t ReadFloat(float* frames, std::size_t count);
    // The same as 16-bit values, for exact samples.
    std::size_t ReadShort(short* frames, std::size_t count);
    // libsndfile's words for what went wrong, empty when nothing did.
    std::string Failure() const;
    std::uint64_t FramesRead() const { return read_; }

private:
    SoundFile(void* handle, const SoundFormat& format);

    void* handle_; // SNDFILE*
    SoundFormat format_;
    std::uint64_t read_ = 0;
};

} // namespace pack
