// A two-pole resonator at a frequency with a bandwidth, both in Hz: a formant of the generated
// voices.
#pragma once

#include <cmath>
#include <numbers>

class Resonator {
public:
    void Tune(double frequency, double bandwidth, double rate)
    {
        double r = std::exp(-std::numbers::pi * bandwidth / rate);
        a1_ = 2 * r * std::cos(2 * std::numbers::pi * frequency / rate);
        a2_ = -r * r;
        gain_ = 1 - r;
    }
    double Step(double x)
    {
        double y = gain_ * x + a1_ * y1_ + a2_ * y2_;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double a1_ = 0, a2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};
