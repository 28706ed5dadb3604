#pragma once

#include "Engine/Models/ISharedStorage.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "QuarnAudio/ModelWrapper.h"

#include <memory>

namespace kelvane
{

// The settings shared by every instance, watched.
class ISharedStorageWrapper : public ModelWrapper<ISharedStorage>, public virtual UI_Shared::ObjCSharedStorage
{
public:
    // Null for a missing model.
    static std::shared_ptr<ISharedStorageWrapper> create(ISharedStorage* storage);

    juce::String concreteType() override;
    juce::int64 currentVisualizer() override;

    // A value that names no visualizer is ignored.
    void setCurrentVisualizer(juce::int64 currentVisualizer) override;
    juce::String pluginVersion() override;
    void setPluginVersion(const juce::String& pluginVersion) override;

private:
    explicit ISharedStorageWrapper(ISharedStorage* storage) : ModelWrapper(storage) {}
};

} // namespace kelvane
