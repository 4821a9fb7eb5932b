// libsndfile and libsoxr as the packer uses them: a sound file of each format that matters is
// written, read back, mixed to one channel and resampled to 22050 Hz in blocks.
#ifdef _WIN32
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <sndfile.h>
#include <soxr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int outputRate = 22050;
constexpr double low = 1000;   // Hz, kept by the resampler
constexpr double high = 15000; // Hz, above the output's Nyquist frequency: filtered out
constexpr double amplitude = 0.5;

struct Format {
    const char* name;
    const char* extension;
    int format;
    int rate;
    bool lossless;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

const Format formats[] = {
    {"Wav16", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true},
    {"WavExtensibleFloat", ".wav", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 44100, true},
    {"Aiff16", ".aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, true},
    {"Flac16", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, true},
    {"OggVorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, false},
    // Opus knows no 44100 Hz.
    {"OggOpus", ".opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false},
};

// Two seconds of 16-bit stereo: the low tone on the left, the high one on the right.
std::vector<short> stereoTones(int rate)
{
    std::vector<short> samples;
    for (int i = 0; i < 2 * rate; ++i) {
        const double t = double(i) / rate;
        for (double frequency : {low, high})
            samples.push_back(short(
                std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * frequency * t))));
    }
    return samples;
}

// The amplitude of one frequency in every step-th sample from first, over count samples that hold
// a whole number of its periods.
double amplitudeAt(const std::vector<float>& samples, size_t first, size_t step, size_t count,
                   double frequency, int rate)
{
    double sine = 0, cosine = 0;
    for (size_t i = 0; i < count; ++i) {
        const double phase = 2 * std::numbers::pi * frequency * double(i) / rate;
        const double x = samples[first + i * step];
        sine += x * std::sin(phase);
        cosine += x * std::cos(phase);
    }
    return 2 * std::hypot(sine, cosine) / double(count);
}

SNDFILE* openSound(const std::filesystem::path& path, int mode, SF_INFO& info)
{
#ifdef _WIN32
    return sf_wchar_open(path.wstring().c_str(), mode, &info);
#else
    return sf_open(path.c_str(), mode, &info);
#endif
}

// Mono, resampled with soxr's streaming calls in blocks as a long file would be.
std::vector<float> resample(const std::vector<float>& mono, int rate)
{
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t soxr = soxr_create(rate, outputRate, 1, &error, &io, &quality, nullptr);
    EXPECT_EQ(error, nullptr) << error;
    std::vector<float> out;
    std::vector<float> block(4096);
    constexpr size_t blockFrames = 3000;
    for (size_t at = 0;;) {
        const size_t in = std::min(blockFrames, mono.size() - at);
        size_t used = 0, made = 0;
        // No input at the end: soxr gives what it still holds.
        error = soxr_process(soxr, in ? mono.data() + at : nullptr, in, &used, block.data(),
                             block.size(), &made);
        EXPECT_EQ(error, nullptr) << error;
        out.insert(out.end(), block.begin(), block.begin() + long(made));
        at += used;
        if (in == 0 && made == 0)
            break;
    }
    soxr_delete(soxr);
    return out;
}

class AudioLibrariesTest : public testing::TestWithParam<Format> {
protected:
    void TearDown() override { std::filesystem::remove(path_); }
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() /
        ("pcm-audio-" + std::string(GetParam().name) + GetParam().extension);
};

TEST_P(AudioLibrariesTest, WritesReadsAndResamples)
{
    const Format& f = GetParam();
    const std::vector<short> written = stereoTones(f.rate);
    const sf_count_t frames = sf_count_t(written.size() / 2);

    SF_INFO info{};
    info.samplerate = f.rate;
    info.channels = 2;
    info.format = f.format;
    SNDFILE* file = openSound(path_, SFM_WRITE, info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    if ((f.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
        // Short samples would go into a float file unscaled.
        std::vector<float> samples;
        for (short sample : written)
            samples.push_back(float(sample) / 32768);
        EXPECT_EQ(sf_writef_float(file, samples.data(), frames), frames);
    } else {
        EXPECT_EQ(sf_writef_short(file, written.data(), frames), frames);
    }
    ASSERT_EQ(sf_close(file), 0);

    if ((f.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX) {
        std::ifstream bytes(path_, std::ios::binary);
        char header[22];
        bytes.read(header, sizeof header);
        EXPECT_EQ((unsigned char)header[20] | (unsigned char)header[21] << 8, 0xFFFE)
            << "WAVE_FORMAT_EXTENSIBLE";
    }

    info = SF_INFO{};
    file = openSound(path_, SFM_READ, info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format, f.format);
    EXPECT_EQ(info.samplerate, f.rate);
    ASSERT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, frames);
    std::vector<float> read(size_t(frames) * 2);
    EXPECT_EQ(sf_readf_float(file, read.data(), frames), frames);
    sf_close(file);

    // Half a second from the middle, away from a lossy codec's edges.
    const size_t first = size_t(f.rate) / 2, count = size_t(f.rate) / 2;
    if (f.lossless) {
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(read[i], float(written[i]) / 32768) << "sample " << i;
    } else {
        EXPECT_NEAR(amplitudeAt(read, 2 * first, 2, count, low, f.rate), amplitude, 0.05);
    }
    EXPECT_NEAR(amplitudeAt(read, 2 * first + 1, 2, count, high, f.rate), amplitude, 0.05);

    std::vector<float> mono(static_cast<size_t>(frames));
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = (read[2 * i] + read[2 * i + 1]) / 2;
    const std::vector<float> out = resample(mono, f.rate);
    EXPECT_NEAR(double(out.size()), double(frames) * outputRate / f.rate, 1);
    const size_t outFirst = outputRate / 2, outCount = outputRate / 2;
    ASSERT_GE(out.size(), outFirst + outCount);
    EXPECT_NEAR(amplitudeAt(out, outFirst, 1, outCount, low, outputRate), amplitude / 2, 0.01);
    // Where the high tone would fold to without the filter: at least 60 dB down.
    EXPECT_LT(amplitudeAt(out, outFirst, 1, outCount, outputRate - high, outputRate),
              amplitude / 2 / 1000);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioLibrariesTest, testing::ValuesIn(formats),
                         [](const testing::TestParamInfo<Format>& format) {
                             return format.param.name;
                         });

} // namespace
