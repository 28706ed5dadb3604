#pragma once

#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "UI_Shared/Sources/Models/ObservableModel.h"
#include "UI_Shared/Sources/Models/SharedStorage.h"

namespace UI_Shared
{

// The shared settings, observed. The visualiser is passed through as the engine
// stores it, unchecked; views that switch on it check it.
class ObservableSharedStorage : public ObservableModel<ObjCSharedStorage>, public SharedStorage
{
public:
    using ObservableModel<ObjCSharedStorage>::ObservableModel;

    Visualizer currentVisualizer() const override
    {
        return static_cast<Visualizer>(wrapped->currentVisualizer());
    }
    void setCurrentVisualizer(Visualizer visualizer) override
    {
        wrapped->setCurrentVisualizer(static_cast<juce::int64>(visualizer));
    }
    juce::String pluginVersion() const override { return wrapped->pluginVersion(); }
    void setPluginVersion(const juce::String& version) override { wrapped->setPluginVersion(version); }
};

} // namespace UI_Shared
