/*
 * Builds unique-id bridge objects, compares them by unwrapping the other side, and renders the id
 * as text.
 */
#include "JUCEWrappers/JuceUuidWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceUuidWrapper> JuceUuidWrapper::create(const juce::Uuid& uuid)
{
    return BridgeObject::adopt(new JuceUuidWrapper(uuid));
}

bool JuceUuidWrapper::equals(std::shared_ptr<JUCEWrappersSwift::ObjCUuid> other)
{
    auto* otherUuid = BridgeObject::unwrap<JuceUuidWrapper>(other);
    return otherUuid != nullptr && *otherUuid == _internal;
}

juce::String JuceUuidWrapper::toString()
{
    // Thirty-two hexadecimal digits with no dashes.
    return _internal.toString();
}

} // namespace kelvane
