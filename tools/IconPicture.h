// The application icon's picture as shapes on a 32 x 32 grid (x to the right, y down), for the
// palette icon, the theme's bitmaps at every size and the scalable picture alike: a speaker
// facing right with three sound waves in front of it, black on a red ground that glows from the
// middle out to the corners in 16 shades.
#pragma once

#include <cstdint>
#include <string>

namespace icon {

constexpr double kGrid = 32.0;
constexpr int kShades = 16;

// Whether the point is on the black figure.
bool isFigure(double x, double y);
// The ground's shade at the point: 0 (brightest, in the middle) to kShades - 1 (the corners).
int groundShade(double x, double y);
// A shade's red value; green and blue are 0.
std::uint8_t redValue(int shade);

// The picture as an SVG document of the given size in pixels.
std::string svg(int size);

} // namespace icon
