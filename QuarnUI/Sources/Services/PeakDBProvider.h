#pragma once

namespace QuarnUI
{

// The largest peak level since the last reset, in decibels.
class PeakDBProvider
{
public:
    virtual ~PeakDBProvider() = default;

    virtual float maxPeakDBAfterReset() const = 0;
    // Back to minus infinity.
    virtual void resetPeaks() = 0;
};

} // namespace QuarnUI
