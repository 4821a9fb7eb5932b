// The title the windows must show, as the tests expect it.
#pragma once

inline constexpr const char* kTitle = "Velmora Tesk PCM Extractor v1.1";
