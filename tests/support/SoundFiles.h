// Sound files for the packer's tests, written by libsndfile, and pcm-pack run as a user runs it.
#pragma once

#include "support/Streams.h"
#include "support/Tool.h"

#include <string>
#include <vector>

// Interleaved frames, full scale 1.
using Frames = std::vector<float>;

// A sine of frequency Hz on every channel (the channels phase-shifted apart), seconds long.
Frames sine(int rate, int channels, double frequency, double amplitude, double seconds);
// Writes the frames as a sound file of libsndfile's format (SF_FORMAT_WAV | SF_FORMAT_PCM_16...).
void writeSound(const std::string& path, int format, int rate, int channels, const Frames& frames);
// The same from 16-bit values, which libsndfile writes to 8 bits exactly (as value / 256).
void writeSound(const std::string& path, int format, int rate, int channels,
                const std::vector<short>& frames);

// A WAV file of 8-bit unsigned mono 22050 Hz samples, with chunks and pad bytes as asked.
struct WaveLayout {
    bool listChunkBefore = false; // a LIST chunk between "fmt " and "data"
    bool chunkAfter = false;      // a chunk after "data"
    bool padByte = false;         // data of odd size gets its pad byte, as RIFF has it
};
Bytes streamWave(const Bytes& samples, const WaveLayout& layout);

// Runs a shell command line, in which PCM_PACK and PCM_EXTRACT name the tools.
ToolRun RunCommand(const std::string& command);
// pcm-pack with the arguments, which the shell splits (redirections included).
ToolRun RunPcmPack(const std::string& arguments);

// The samples of the stream in the file, unsigned, as pcm-extract writes them.
Bytes decodeStreamFile(const std::string& path);
