#pragma once

namespace QuarnUI
{

// A horizontal position on the plot back to a frequency: 10 Hz ... 20 kHz,
// logarithmic; exactly 0 gives 0 Hz.
class RelativePositionToFreqs
{
public:
    static constexpr float minFreq() { return 10.0f; }
    static constexpr float maxFreq() { return 20000.0f; }

    static float convert(float position);
};

} // namespace QuarnUI
