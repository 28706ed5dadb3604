#pragma once

#include <vector>

namespace QuarnBasics
{

// Per-channel levels in decibels, one entry per channel.
class LevelsProvider
{
public:
    virtual ~LevelsProvider() = default;

    virtual std::vector<float> peaksDB() const = 0;
    virtual std::vector<float> rmsDB() const = 0;
    virtual std::vector<float> peakHoldsDB() const = 0;
};

} // namespace QuarnBasics
