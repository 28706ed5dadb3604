/*
 * Exposes a copied list of texts by 64-bit index.
 */
#include "JUCEWrappers/JuceStringArrayWrapper.h"

#include "JUCEWrappers/BridgeObject.h"

namespace kelvane
{

std::shared_ptr<JuceStringArrayWrapper> JuceStringArrayWrapper::create(const juce::StringArray& strings)
{
    return BridgeObject::adopt(new JuceStringArrayWrapper(strings));
}

juce::String JuceStringArrayWrapper::at(juce::int64 index)
{
    // Checked in 64 bits before narrowing, so an index of 4294967296 is rejected here rather than
    // reaching the cast to int.
    if (index < 0 || index >= _internal.size())
        return {};

    return _internal[static_cast<int>(index)];
}

juce::int64 JuceStringArrayWrapper::size()
{
    return _internal.size();
}

} // namespace kelvane
