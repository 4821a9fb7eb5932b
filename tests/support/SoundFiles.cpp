#include "support/SoundFiles.h"

#include "support/TempDir.h"

#include <codec/Decoder.h>

#include <sndfile.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

Frames sine(int rate, int channels, double frequency, double amplitude, double seconds)
{
    Frames frames;
    auto count = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            frames.push_back(
                static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * frequency *
                                                            static_cast<double>(i) / rate +
                                                        0.3 * c)));
    return frames;
}

namespace {

SNDFILE* create(const std::string& path, int format, int rate, int channels)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error(path + ": " + sf_strerror(nullptr));
    return file;
}

} // namespace

void writeSound(const std::string& path, int format, int rate, int channels, const Frames& frames)
{
    SNDFILE* file = create(path, format, rate, channels);
    sf_writef_float(file, frames.data(), static_cast<sf_count_t>(frames.size()) / channels);
    sf_close(file);
}

void writeSound(const std::string& path, int format, int rate, int channels,
                const std::vector<short>& frames)
{
    SNDFILE* file = create(path, format, rate, channels);
    sf_writef_short(file, frames.data(), static_cast<sf_count_t>(frames.size()) / channels);
    sf_close(file);
}

Bytes streamWave(const Bytes& samples, const WaveLayout& layout)
{
    auto u32 = [](Bytes& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [](Bytes& out, const char* text) { out.insert(out.end(), text, text + 4); };
    Bytes body;
    tag(body, "WAVE");
    tag(body, "fmt ");
    u32(body, 16);
    body.insert(body.end(), {1, 0, 1, 0});
    u32(body, 22050);
    u32(body, 22050);
    body.insert(body.end(), {1, 0, 8, 0});
    if (layout.listChunkBefore) {
        tag(body, "LIST");
        u32(body, 12);
        tag(body, "INFO");
        tag(body, "ICMT");
        u32(body, 0);
    }
    tag(body, "data");
    u32(body, static_cast<std::uint32_t>(samples.size()));
    body.insert(body.end(), samples.begin(), samples.end());
    if (layout.padByte && samples.size() % 2 == 1)
        body.push_back(0);
    if (layout.chunkAfter) {
        tag(body, "junk");
        u32(body, 3);
        body.insert(body.end(), {1, 2, 3, 0});
    }
    Bytes file;
    tag(file, "RIFF");
    u32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

ToolRun RunCommand(const std::string& command)
{
    return RunShell("export PCM_PACK='" PCM_PACK_PATH "' PCM_EXTRACT='" PCM_EXTRACT_PATH "'; " +
                    command);
}

ToolRun RunPcmPack(const std::string& arguments)
{
    return RunCommand("\"$PCM_PACK\" " + arguments);
}

Bytes decodeStreamFile(const std::string& path)
{
    Bytes stream = readFile(path);
    if (stream.empty())
        return {};
    return codec::DecodeStream(stream).samples;
}
