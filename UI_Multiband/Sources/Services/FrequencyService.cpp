#include "UI_Multiband/Sources/Services/FrequencyService.h"

namespace UI_Multiband
{

FrequencyService::FrequencyService(const ProcessorModel& processor)
    : lowMid(ParameterTree::globalFloatParameter(processor, ParameterTree::lowMidFreq), objectWillChange),
      midHigh(ParameterTree::globalFloatParameter(processor, ParameterTree::midHighFreq), objectWillChange)
{
}

bool FrequencyService::isInvalid() const
{
    // A comparison with NaN is false, so an unreadable value never raises the warning.
    return lowMidFreq()->normalizedValue() > midHighFreq()->normalizedValue();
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
