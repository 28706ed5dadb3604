#pragma once

namespace kelvane
{

// A level (in dB wherever the engine uses it) that moves linearly towards its
// target over a fixed number of samples. Setting the target it already has
// leaves a ramp in progress alone; with a ramp length of 0 every new target is
// taken at once.
class LinearSmoothedValue
{
public:
    // Stores the ramp length; the level jumps to the target, no ramp in progress.
    void reset(int rampLengthInSamples) noexcept;

    void setTargetValue(float newTarget) noexcept;
    void setCurrentAndTargetValue(float newValue) noexcept;

    // Moves the level on by the given number of samples and returns it.
    float skip(int numSamples) noexcept;

    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept { return targetValue; }
    int getRampLength() const noexcept { return rampLength; }
    int getRemainingSteps() const noexcept { return countdown; }
    bool isSmoothing() const noexcept { return countdown > 0; }

    // Equal within the smallest normal float or one float epsilon of the larger
    // magnitude; values that are not finite are equal only when identical.
    static bool approximatelyEqual(float a, float b) noexcept;

private:
    float currentValue = 0.0f;
    float targetValue = 0.0f;
    int countdown = 0;
    float step = 0.0f;
    int rampLength = 0;
};

} // namespace kelvane
