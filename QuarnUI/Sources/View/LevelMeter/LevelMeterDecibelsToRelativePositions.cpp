/*
 * Gives the meter's scale a curved single-value conversion and a shared instance.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterDecibelsToRelativePositions.h"

#include <cmath>

namespace QuarnUI
{

double LevelMeterDecibelsToRelativePositions::convert(float decibel) const
{
    const auto linear = static_cast<float>(DecibelsToRelativePositions::convert(decibel));
    // The power keeps both ends fixed: position 0 stays 0 and position 1 stays 1.
    return static_cast<double>(std::pow(linear, 0.8f));
}

const LevelMeterDecibelsToRelativePositions& LevelMeterDecibelsToRelativePositions::shared()
{
    // Built once, on the first call.
    static const LevelMeterDecibelsToRelativePositions instance;
    return instance;
}

std::vector<float> LevelMeter::dbToRelativePositions(const std::vector<float>& decibels)
{
    return LevelMeterDecibelsToRelativePositions::shared().convert(decibels);
}

} // namespace QuarnUI
