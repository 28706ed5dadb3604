#pragma once

#include "Engine/Models/IPluginState.h"
#include "Engine/Models/ValueTreeChannelList.h"
#include "Engine/Models/ValueTreeModel.h"

#include <memory>

namespace kelvane
{

// The state of one plug-in instance over a "PLUGIN_STATE" tree: the band
// link switch and the channel list. Its broadcaster hears the whole tree, so
// a change of a channel entry is also a change of the plug-in state.
class ValueTreePluginState : public ValueTreeElementModel<IPluginState>
{
public:
    explicit ValueTreePluginState(juce::ValueTree& tree);
    ~ValueTreePluginState() override;

    bool linkBands() override { return linkBandsValue.get(); }
    void setLinkBands(bool linkBands) override { linkBandsValue = linkBands; }
    IChannelList* channelList() override { return channels.get(); }

    // Takes over a stored state's properties and channel list; the
    // "PARAMETERS" child is left to the processor.
    void replaceState(const juce::ValueTree& newState) override;
    void setDefaultProperties() override;

private:
    juce::CachedValue<bool> linkBandsValue;
    std::unique_ptr<ValueTreeChannelList> channels;
};

} // namespace kelvane
