#pragma once

#include "UI_Shared/Sources/Models/Visualizer.h"

#include <juce_core/juce_core.h>

namespace UI_Shared
{

// The settings shared by every running instance.
class SharedStorage
{
public:
    virtual ~SharedStorage() = default;

    virtual Visualizer currentVisualizer() const = 0;
    virtual void setCurrentVisualizer(Visualizer visualizer) = 0;
    virtual juce::String pluginVersion() const = 0;
    virtual void setPluginVersion(const juce::String& version) = 0;
};

} // namespace UI_Shared
