// Generated sounds for packing: 8-bit unsigned samples at 22050 Hz, the same for a seed on every
// machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class Signal {
    Speech,          // voiced and unvoiced syllables through moving formants, pauses between
    Noise,           // loud filtered noise, as of wind or an explosion
    DitheredSilence, // silence under dither: 0x7F, 0x80 and 0x81 at random
    Music,           // notes of a few voices with harmonics, and a drum on the beat
    Silence,         // one value throughout
    Period4096,      // random samples repeating every 4096 exactly
};

inline constexpr Signal kAllSignals[] = {Signal::Speech, Signal::Noise,   Signal::DitheredSilence,
                                         Signal::Music,  Signal::Silence, Signal::Period4096};

const char* NameOf(Signal signal);
std::vector<std::uint8_t> MakeSignal(Signal signal, std::size_t samples, std::uint32_t seed = 1);
