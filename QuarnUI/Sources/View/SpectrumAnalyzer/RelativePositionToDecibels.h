#pragma once

namespace QuarnUI
{

// A position measured from the bottom of the plot (0) to its top (1) back to
// decibels: -120 dB to +20 dB, the position clamped into 0 ... 1 first.
class RelativePositionToDecibels
{
public:
    static constexpr float minDecibel() { return -120.0f; }
    static constexpr float maxDecibel() { return 20.0f; }

    static float convert(float position);
};

} // namespace QuarnUI
