#pragma once

#include "Engine/Models/GeneratedInterface.h"
#include "Engine/Visualizer.h"

namespace kelvane
{

class ISharedStorageGeneratedInterface : public GeneratedInterface<>
{
};

// The settings every instance of the plug-in shares for one user.
class ISharedStorage : public ISharedStorageGeneratedInterface
{
public:
    virtual juce::String concreteType() = 0;
    virtual Visualizer currentVisualizer() = 0;
    virtual void setCurrentVisualizer(Visualizer visualizer) = 0;
    virtual juce::String pluginVersion() = 0;
    virtual void setPluginVersion(const juce::String& pluginVersion) = 0;
};

} // namespace kelvane
