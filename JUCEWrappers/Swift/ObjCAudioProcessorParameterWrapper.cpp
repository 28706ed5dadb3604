/*
 * Forwards each parameter query and edit from the views straight to the bridge parameter, and
 * turns the engine's value reports into objectWillChange announcements. Construction has two
 * steps: create builds the wrapper under shared ownership, then startListening installs the
 * callback and registers the listener. The destructor unregisters the listener only if that second
 * step ran. Names and value texts are asked with the length limits maximumNameLength and
 * maximumTextLength.
 */
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"

#include "JUCEWrappers/Swift/ObjCStringArrayWrapper.h"
#include "Platform/Precondition.h"

namespace JUCEWrappersSwift
{

std::shared_ptr<ObjCAudioProcessorParameterWrapper>
ObjCAudioProcessorParameterWrapper::create(std::shared_ptr<ObjCAudioProcessorParameter> parameter,
                                           std::shared_ptr<ObjCAudioProcessorParameterListener> listener)
{
    // Plain new is used because the constructor is protected and make_shared cannot reach it. The
    // shared_ptr must exist before startListening, since weak_from_this is empty until then.
    std::shared_ptr<ObjCAudioProcessorParameterWrapper> wrapper(
        new ObjCAudioProcessorParameterWrapper(std::move(parameter), std::move(listener)));
    wrapper->startListening();
    return wrapper;
}

ObjCAudioProcessorParameterWrapper::ObjCAudioProcessorParameterWrapper(
    std::shared_ptr<ObjCAudioProcessorParameter> parameterToWrap,
    std::shared_ptr<ObjCAudioProcessorParameterListener> parameterListener)
    : parameter(std::move(parameterToWrap)), listener(std::move(parameterListener))
{
    KELVANE_PRECONDITION(parameter != nullptr, "a parameter wrapper needs a parameter");
    KELVANE_PRECONDITION(listener != nullptr, "a parameter wrapper needs a listener");
}

void ObjCAudioProcessorParameterWrapper::startListening()
{
    // A weak capture keeps the wrapper out of a cycle: the wrapper holds the listener, so a strong
    // capture held by that listener would keep the wrapper alive for good.
    std::weak_ptr<ObjCAudioProcessorParameterWrapper> weakSelf = weak_from_this();
    // Reports carry the index of the changed parameter, and only one equal to this parameter's
    // current index sends an announcement. For example, a report for index 3 is ignored by the
    // wrapper of index 5.
    listener->setParameterValueChanged(
        [weakSelf](juce::int64 changedIndex, float)
        {
            // The value itself plays no part: observers read the parameter again.
            if (auto self = weakSelf.lock())
                if (changedIndex == self->parameter->getParameterIndex())
                    self->objectWillChange.send();
        });
    // The callback is set before the listener is registered, so no report can reach the listener
    // before it has one.
    parameter->addListener(listener);
    // This flag tells the destructor that its removeListener call has a matching addListener.
    listening = true;
}

ObjCAudioProcessorParameterWrapper::~ObjCAudioProcessorParameterWrapper()
{
    if (listening)
        parameter->removeListener(listener);
}

QuarnBasics::Int ObjCAudioProcessorParameterWrapper::parameterIndex() const
{
    return parameter->getParameterIndex();
}

float ObjCAudioProcessorParameterWrapper::defaultValue() const
{
    return parameter->getDefaultValue();
}

juce::String ObjCAudioProcessorParameterWrapper::currentValueAsText() const
{
    return parameter->getCurrentValueAsText();
}

juce::String ObjCAudioProcessorParameterWrapper::name() const
{
    // Passes maximumNameLength, 50, as the length argument of the bridge's getName.
    return parameter->getName(maximumNameLength);
}

juce::String ObjCAudioProcessorParameterWrapper::label() const
{
    return parameter->getLabel();
}

void ObjCAudioProcessorParameterWrapper::beginChangeGesture()
{
    parameter->beginChangeGesture();
}

void ObjCAudioProcessorParameterWrapper::endChangeGesture()
{
    parameter->endChangeGesture();
}

void ObjCAudioProcessorParameterWrapper::setValueNotifyingHost(float value)
{
    parameter->setValueNotifyingHost(value);
}

void ObjCAudioProcessorParameterWrapper::setValueToDefault()
{
    // The default is read from the bridge at each call and set through the notifying path, so the
    // host hears of the reset like any other edit.
    parameter->setValueNotifyingHost(parameter->getDefaultValue());
}

float ObjCAudioProcessorParameterWrapper::normalizedValue() const
{
    return parameter->getValue();
}

QuarnBasics::Int ObjCAudioProcessorParameterWrapper::numSteps() const
{
    return parameter->getNumSteps();
}

bool ObjCAudioProcessorParameterWrapper::isDiscrete() const
{
    return parameter->isDiscrete();
}

bool ObjCAudioProcessorParameterWrapper::isBoolean() const
{
    return parameter->isBoolean();
}

juce::String ObjCAudioProcessorParameterWrapper::getText(float normalisedValue) const
{
    // Passes maximumTextLength, 100, as the length argument of the bridge's getText.
    return parameter->getText(normalisedValue, maximumTextLength);
}

float ObjCAudioProcessorParameterWrapper::getValueForText(const juce::String& text) const
{
    return parameter->getValueForText(text);
}

std::vector<juce::String> ObjCAudioProcessorParameterWrapper::allValueStrings() const
{
    // A missing string array from the bridge gives an empty vector, because the array wrapper
    // counts it as size zero.
    return ObjCStringArrayWrapper(parameter->getAllValueStrings()).toVector();
}

} // namespace JUCEWrappersSwift
