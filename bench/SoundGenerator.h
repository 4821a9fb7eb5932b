// Generated sound files for the packer's benchmark: 16-bit stereo WAV files of any rate and
// length, the same for a seed on every machine.
#pragma once

#include <cstdint>
#include <string>

enum class Sound {
    Speech, // syllables of a voice through moving formants, with silent pauses between phrases
    Noise,  // loud filtered noise, as of wind or an explosion
};
const char* nameOf(Sound sound);

// Writes seconds of the sound to path as a 16-bit PCM WAV file of channels at rate.
void writeSoundFile(const std::string& path, Sound sound, int rate, int channels, double seconds,
                    std::uint32_t seed = 1);
// Writes an 8-bit mono 22050 Hz WAV file of the sound, as pcm-extract writes them.
void writeStreamWave(const std::string& path, Sound sound, double seconds, std::uint32_t seed = 1);
