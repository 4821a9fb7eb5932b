// The title the windows must show, as the tests expect it, with the version CMakeLists.txt gives.
#pragma once

#include <pcm/Project.h>

inline constexpr const char* kTitle = "Velmora Tesk PCM Extractor v" PCM_VERSION_TEXT;
