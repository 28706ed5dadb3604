/*
 * Builds identifier bridge objects and compares them by unwrapping the other side to its engine
 * identifier.
 */
#include "JUCEWrappers/JuceIdentifierWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceIdentifierWrapper> JuceIdentifierWrapper::create(const juce::Identifier& identifier)
{
    return BridgeObject::adopt(new JuceIdentifierWrapper(identifier));
}

bool JuceIdentifierWrapper::equals(std::shared_ptr<JUCEWrappersSwift::ObjCIdentifier> other)
{
    auto* otherIdentifier = BridgeObject::unwrap<JuceIdentifierWrapper>(other);
    // When unwrapping yields null the answer is false; otherwise identifiers compare equal when
    // their names match.
    return otherIdentifier != nullptr && *otherIdentifier == _internal;
}

juce::String JuceIdentifierWrapper::toString()
{
    return _internal.toString();
}

} // namespace kelvane
