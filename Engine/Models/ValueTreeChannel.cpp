/*
 * Binds a channel model to its entry tree. The id passed at construction is kept in the model.
 * Taking over another state copies that entry's properties, then writes back this entry's own id
 * and any defaults that are missing.
 */
#include "Engine/Models/ValueTreeChannel.h"

#include "Engine/Models/ValueTreeUtils.h"

namespace kelvane
{

ValueTreeChannel::ValueTreeChannel(const juce::ValueTree& root, const juce::ValueTree& entry, const juce::Uuid& id)
    : ValueTreeElementModel(root, entry), idValue(id)
{
    bindConcreteType();
    isLFEValue.referTo(tree, IDs::isLFE, nullptr, false);
    setDefaultProperties();
    startBroadcasting();
}

ValueTreeChannel::~ValueTreeChannel()
{
    stopBroadcasting();
}

void ValueTreeChannel::replaceState(const juce::ValueTree& newState)
{
    // Read before the takeover, because copying the other entry's properties overwrites "id" and
    // clearing them removes it; the id is written back below.
    const auto ownId = ValueTreeUtils::getId(state);
    if (!takeOverProperties(newState, IDs::channel))
        return;

    ValueTreeUtils::setId(state, ownId);
    setDefaultProperties();
}

void ValueTreeChannel::setDefaultProperties()
{
    writeDefault(isLFEValue);
}

} // namespace kelvane
