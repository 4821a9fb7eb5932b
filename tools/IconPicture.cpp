#include "IconPicture.h"

#include <cmath>
#include <cstdio>

namespace icon {
namespace {

// Magnet: a block at the left.
constexpr double kMagnetLeft = 3, kMagnetTop = 12, kMagnetRight = 9, kMagnetBottom = 20;
// Cone: from the block to the right, its half height growing along x.
constexpr double kConeLeft = 9, kConeRight = 15, kAxis = 16;
constexpr double kConeHalfAtLeft = 3.05, kConeSlope = 1.9;
// Waves: arcs 2 wide around the cone's mouth, within an angle of the axis.
constexpr double kWaveX = 14, kWaveHalfWidth = 1.0, kWaveAngle = 0.95;
constexpr double kWaveRadii[] = {5.5, 9.5, 13.5};
// Ground: kShades rings around the middle, out to this radius.
constexpr double kGroundMiddle = 16, kGroundRadius = 22.7;

double coneHalf(double x) { return kConeHalfAtLeft + (x - kConeLeft) * kConeSlope; }

std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", value);
    return text;
}

std::string colour(int shade)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02x0000", redValue(shade));
    return text;
}

} // namespace

bool isFigure(double x, double y)
{
    if (x >= kMagnetLeft && x < kMagnetRight && y >= kMagnetTop && y < kMagnetBottom)
        return true;
    if (x >= kConeLeft && x < kConeRight && std::fabs(y - kAxis) <= coneHalf(x))
        return true;
    double dx = x - kWaveX;
    double dy = y - kAxis;
    if (dx <= 0 || std::atan2(std::fabs(dy), dx) > kWaveAngle)
        return false;
    double radius = std::hypot(dx, dy);
    for (double wave : kWaveRadii)
        if (radius >= wave - kWaveHalfWidth && radius < wave + kWaveHalfWidth)
            return true;
    return false;
}

int groundShade(double x, double y)
{
    double distance = std::hypot(x - kGroundMiddle, y - kGroundMiddle);
    int shade = static_cast<int>(distance / kGroundRadius * kShades);
    return shade < kShades ? shade : kShades - 1;
}

std::uint8_t redValue(int shade) { return static_cast<std::uint8_t>(0xFF - shade * 10); }

std::string svg(int size)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(size) + "\" height=\"" + std::to_string(size) +
                      "\" viewBox=\"0 0 32 32\">\n";
    // The ground: the outermost shade everywhere, then each ring's disc over it, inwards.
    out += "  <rect width=\"32\" height=\"32\" fill=\"" + colour(kShades - 1) + "\"/>\n";
    for (int shade = kShades - 2; shade >= 0; --shade)
        out += "  <circle cx=\"" + number(kGroundMiddle) + "\" cy=\"" + number(kGroundMiddle) +
               "\" r=\"" + number((shade + 1) * kGroundRadius / kShades) + "\" fill=\"" +
               colour(shade) + "\"/>\n";
    out += "  <g fill=\"#000000\">\n";
    out += "    <rect x=\"" + number(kMagnetLeft) + "\" y=\"" + number(kMagnetTop) + "\" width=\"" +
           number(kMagnetRight - kMagnetLeft) + "\" height=\"" +
           number(kMagnetBottom - kMagnetTop) + "\"/>\n";
    double left = coneHalf(kConeLeft);
    double right = coneHalf(kConeRight);
    out += "    <path d=\"M" + number(kConeLeft) + " " + number(kAxis - left) + "L" +
           number(kConeRight) + " " + number(kAxis - right) + "V" + number(kAxis + right) + "L" +
           number(kConeLeft) + " " + number(kAxis + left) + "Z\"/>\n";
    double c = std::cos(kWaveAngle);
    double s = std::sin(kWaveAngle);
    for (double wave : kWaveRadii) {
        double outer = wave + kWaveHalfWidth;
        double inner = wave - kWaveHalfWidth;
        auto point = [&](double r, double side) {
            return number(kWaveX + r * c) + " " + number(kAxis + side * r * s);
        };
        out += "    <path d=\"M" + point(outer, -1) + "A" + number(outer) + " " + number(outer) +
               " 0 0 1 " + point(outer, 1) + "L" + point(inner, 1) + "A" + number(inner) + " " +
               number(inner) + " 0 0 0 " + point(inner, -1) + "Z\"/>\n";
    }
    out += "  </g>\n</svg>\n";
    return out;
}

} // namespace icon
