#pragma once

#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"
#include "QuarnBasics/Sources/AudioProcessorParameter.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <memory>

namespace JUCEWrappersSwift
{

// One host parameter for the views. Every read asks the bridge (nothing is
// cached); when the engine reports a new value of this parameter the wrapper
// announces objectWillChange, so observing views read it again. Its listener is
// registered with the parameter for the wrapper's whole life. Message thread only.
class ObjCAudioProcessorParameterWrapper
    : public QuarnBasics::ObservableObject,
      public virtual QuarnBasics::AudioProcessorParameter,
      public std::enable_shared_from_this<ObjCAudioProcessorParameterWrapper>
{
public:
    // The listener comes from the factory's makeObjCAudioProcessorParameterListener.
    static std::shared_ptr<ObjCAudioProcessorParameterWrapper>
    create(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
           std::shared_ptr<ObjCAudioProcessorParameterListener> listener);

    ~ObjCAudioProcessorParameterWrapper() override;

    QuarnBasics::Int parameterIndex() const override;
    float defaultValue() const override;
    juce::String currentValueAsText() const override;
    juce::String name() const override;
    juce::String label() const override;
    void beginChangeGesture() override;
    void endChangeGesture() override;
    void setValueNotifyingHost(float value) override;
    void setValueToDefault() override;
    float normalizedValue() const override;
    QuarnBasics::Int numSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText(float normalisedValue) const override;
    float getValueForText(const juce::String& text) const override;
    std::vector<juce::String> allValueStrings() const override;

    const std::shared_ptr<ObjCAudioProcessorParameter>& internalAudioProcessorParameter() const noexcept
    {
        return parameter;
    }
    const std::shared_ptr<ObjCAudioProcessorParameterListener>& paramListener() const noexcept
    {
        return listener;
    }

    static constexpr juce::int64 maximumNameLength = 50;
    static constexpr juce::int64 maximumTextLength = 100;

protected:
    ObjCAudioProcessorParameterWrapper(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
                                       std::shared_ptr<ObjCAudioProcessorParameterListener> listener);

    // Second step of construction, once the wrapper is shared: installs the value
    // callback (holding the wrapper weakly) and registers the listener.
    void startListening();

private:
    std::shared_ptr<ObjCAudioProcessorParameter> parameter;
    std::shared_ptr<ObjCAudioProcessorParameterListener> listener;
    bool listening = false;
};

} // namespace JUCEWrappersSwift
