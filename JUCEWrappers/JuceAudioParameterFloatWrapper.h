#pragma once

#include "JUCEWrappers/JuceAudioProcessorParameterWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioParameterFloat.h"

namespace kelvane
{

// A float parameter, also read and written in its own units; watched like any
// parameter.
class JuceAudioParameterFloatWrapper : public JuceAudioProcessorParameterWrapper,
                                       public virtual JUCEWrappersSwift::ObjCAudioParameterFloat
{
public:
    static std::shared_ptr<JuceAudioParameterFloatWrapper>
    create(juce::AudioParameterFloat* parameter, juce::DestructionBroadcaster* owner = nullptr);

    // The value in the parameter's own units; 0 once the parameter is gone.
    float get() override;

    // Sets the value in the parameter's own units, limited to its range, unless
    // it approximately equals the current one (see approximatelyEqual).
    void set(float newValue) override;

    // Exact equality when either value is not finite; otherwise a difference
    // of at most the smallest normal float, or of at most float epsilon times
    // the larger magnitude.
    static bool approximatelyEqual(float a, float b) noexcept;

    juce::AudioParameterFloat* getInternalFloatPtr() const noexcept { return floatParameter; }

private:
    JuceAudioParameterFloatWrapper(juce::AudioParameterFloat* parameter, juce::DestructionBroadcaster* owner);

    juce::AudioParameterFloat* floatParameter;
};

} // namespace kelvane
