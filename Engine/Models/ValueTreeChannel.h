#pragma once

#include "Engine/Models/IChannel.h"
#include "Engine/Models/ValueTreeModel.h"

namespace kelvane
{

// A channel entry. Its id is read once, when it is made, and kept.
class ValueTreeChannel : public ValueTreeElementModel<IChannel>
{
public:
    // root holds the channel list; state is the entry's tree (or invalid).
    ValueTreeChannel(const juce::ValueTree& root, const juce::ValueTree& entry, const juce::Uuid& id);
    ~ValueTreeChannel() override;

    juce::Uuid& id() override { return idValue; }
    bool isLFE() override { return isLFEValue.get(); }
    void setIsLFE(bool isLFE) override { isLFEValue = isLFE; }

    // Takes over another entry's properties but keeps its own id.
    void replaceState(const juce::ValueTree& newState) override;
    void setDefaultProperties() override;

private:
    juce::Uuid idValue;
    juce::CachedValue<bool> isLFEValue;
};

} // namespace kelvane
