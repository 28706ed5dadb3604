#pragma once

#include "JUCEWrappers/Swift/ObjCAudioParameterFloatWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/NestedObservable.h"
#include "UI_Multiband/Sources/Models/ParameterTree.h"
#include "UI_Multiband/Sources/View/TabState.h"

#include <memory>
#include <vector>

namespace UI_Multiband
{

// The seven parameters of one band, by their fixed positions in the band's group.
// It holds wrappers only, never values, so it is cheap to make anew at each use.
// Whenever a parameter that was read through it reports a new value, the group
// announces a change. Message thread only.
class BandParameterGroup : public QuarnBasics::ObservableObject
{
public:
    using Parameter = JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper;
    using FloatParameter = JUCEWrappersSwift::ObjCAudioParameterFloatWrapper;

    // The band group's parameters in the group's order; fewer than seven stop the program.
    explicit BandParameterGroup(std::vector<std::shared_ptr<Parameter>> bandParameters);

    // A new group over the band's parameters, through a new wrapper of the tree.
    static std::shared_ptr<BandParameterGroup> make(const ProcessorModel& processor, TabState::Tab band);

    const std::vector<std::shared_ptr<Parameter>>& parameters() const noexcept { return all; }

    const std::shared_ptr<Parameter>& bypass() const { return bypassParameter.get(); }
    const std::shared_ptr<Parameter>& mute() const { return muteParameter.get(); }
    const std::shared_ptr<FloatParameter>& gain() const { return gainParameter.get(); }
    const std::shared_ptr<FloatParameter>& ambienceGain() const { return ambienceGainParameter.get(); }
    const std::shared_ptr<FloatParameter>& ambienceDelay() const { return ambienceDelayParameter.get(); }
    const std::shared_ptr<FloatParameter>& delayTime() const { return delayTimeParameter.get(); }
    const std::shared_ptr<Parameter>& output() const { return outputParameter.get(); }

    void setBypass(std::shared_ptr<Parameter> parameter) { bypassParameter.set(std::move(parameter)); }
    void setMute(std::shared_ptr<Parameter> parameter) { muteParameter.set(std::move(parameter)); }
    void setGain(std::shared_ptr<FloatParameter> parameter) { gainParameter.set(std::move(parameter)); }
    void setAmbienceGain(std::shared_ptr<FloatParameter> parameter)
    {
        ambienceGainParameter.set(std::move(parameter));
    }
    void setAmbienceDelay(std::shared_ptr<FloatParameter> parameter)
    {
        ambienceDelayParameter.set(std::move(parameter));
    }
    void setDelayTime(std::shared_ptr<FloatParameter> parameter)
    {
        delayTimeParameter.set(std::move(parameter));
    }
    void setOutput(std::shared_ptr<Parameter> parameter) { outputParameter.set(std::move(parameter)); }

private:
    static const std::vector<std::shared_ptr<Parameter>>&
    checked(const std::vector<std::shared_ptr<Parameter>>& bandParameters);
    static std::shared_ptr<FloatParameter> floatForm(const std::shared_ptr<Parameter>& parameter);

    std::vector<std::shared_ptr<Parameter>> all;
    NestedObservable<Parameter> bypassParameter;
    NestedObservable<Parameter> muteParameter;
    NestedObservable<FloatParameter> gainParameter;
    NestedObservable<FloatParameter> ambienceGainParameter;
    NestedObservable<FloatParameter> ambienceDelayParameter;
    NestedObservable<FloatParameter> delayTimeParameter;
    NestedObservable<Parameter> outputParameter;
};

} // namespace UI_Multiband
