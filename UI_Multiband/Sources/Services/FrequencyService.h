#pragma once

#include "JUCEWrappers/Swift/ObjCAudioParameterFloatWrapper.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/NestedObservable.h"
#include "UI_Multiband/Sources/Models/ParameterTree.h"

#include <memory>

namespace UI_Multiband
{

// Whether the two crossover frequencies are in an invalid order, and the fix: both
// back to their defaults. Nothing keeps the low-mid crossover below the mid-high
// one (the user drags both and the host automates both), so the spectrum view asks
// at each evaluation. It keeps no values: every read goes to the engine's
// parameters, and a new value of either announces a change. Message thread only.
class FrequencyService : public QuarnBasics::ObservableObject
{
public:
    using FloatParameter = JUCEWrappersSwift::ObjCAudioParameterFloatWrapper;

    explicit FrequencyService(const ProcessorModel& processor);

    const std::shared_ptr<FloatParameter>& lowMidFreq() const { return lowMid.get(); }
    const std::shared_ptr<FloatParameter>& midHighFreq() const { return midHigh.get(); }
    void setLowMidFreq(std::shared_ptr<FloatParameter> parameter) { lowMid.set(std::move(parameter)); }
    void setMidHighFreq(std::shared_ptr<FloatParameter> parameter) { midHigh.set(std::move(parameter)); }

    // The low-mid crossover lies above the mid-high one, compared on normalised
    // values, or either is not a number; equal values are in order.
    bool isInvalid() const;

    // Both crossovers to their defaults, each write inside a gesture of its own
    // parameter, whatever their order now.
    void resetFrequencies();

private:
    NestedObservable<FloatParameter> lowMid;
    NestedObservable<FloatParameter> midHigh;
};

} // namespace UI_Multiband
