#pragma once

#include "Engine/Models/ISharedStorage.h"
#include "Engine/Models/ValueTreeModel.h"
#include "Engine/Models/VisualizerConverter.h"

namespace kelvane
{

// The settings shared by every instance over a "SHARED_STORAGE" tree: the
// picture the window shows and the plug-in version.
class ValueTreeSharedStorage : public ValueTreeElementModel<ISharedStorage>
{
public:
    explicit ValueTreeSharedStorage(juce::ValueTree& tree);
    ~ValueTreeSharedStorage() override;

    Visualizer currentVisualizer() override { return currentVisualizerValue.get(); }
    void setCurrentVisualizer(Visualizer visualizer) override { currentVisualizerValue = visualizer; }
    juce::String pluginVersion() override { return pluginVersionValue.get(); }
    void setPluginVersion(const juce::String& version) override { pluginVersionValue = version; }

    // Takes over a stored tree's properties, then writes missing defaults.
    void replaceState(const juce::ValueTree& newState) override;
    void setDefaultProperties() override;

private:
    juce::CachedValue<Visualizer> currentVisualizerValue;
    juce::CachedValue<juce::String> pluginVersionValue;
};

} // namespace kelvane
