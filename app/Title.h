// The application's title: the main window's caption, the About window's first line and the
// caption of its error boxes.
#pragma once

#include <pcm/Project.h>

inline constexpr const char* kApplicationTitle = "Velmora Tesk PCM Extractor v" PCM_VERSION_TEXT;
