#include "UI_Multiband/Sources/Services/FrequencyService.h"

#include <cmath>

namespace UI_Multiband
{

FrequencyService::FrequencyService(const ProcessorModel& processor)
    : lowMid(ParameterTree::globalFloatParameter(processor, ParameterTree::lowMidFreq), objectWillChange),
      midHigh(ParameterTree::globalFloatParameter(processor, ParameterTree::midHighFreq), objectWillChange)
{
}

bool FrequencyService::isInvalid() const
{
    // A crossover that is not a number puts the bands in no order at all: raise the
    // warning so its fix can bring the user back, rather than keep the broken value.
    const float low = lowMidFreq()->normalizedValue();
    const float high = midHighFreq()->normalizedValue();
    return std::isnan(low) || std::isnan(high) || low > high;
}

void FrequencyService::resetFrequencies()
{
    const auto low = lowMidFreq();
    const auto high = midHighFreq();
    low->beginChangeGesture();
    high->beginChangeGesture();
    low->setValueToDefault();
    high->setValueToDefault();
    low->endChangeGesture();
    high->endChangeGesture();
}

} // namespace UI_Multiband
