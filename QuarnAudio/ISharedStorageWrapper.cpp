/*
 * Bridges the shared settings model to the interface on top of ModelWrapper's liveness check. Once
 * the model is gone, the getters answer an empty string or 0 and the setters do nothing. The
 * visualizer crosses as a 64-bit integer, cast from the engine's enumeration on the way out.
 */
#include "QuarnAudio/ISharedStorageWrapper.h"

namespace kelvane
{

std::shared_ptr<ISharedStorageWrapper> ISharedStorageWrapper::create(ISharedStorage* storage)
{
    return storage != nullptr ? BridgeObject::adopt(new ISharedStorageWrapper(storage)) : nullptr;
}

juce::String ISharedStorageWrapper::concreteType()
{
    auto* storage = live();
    return storage != nullptr ? storage->concreteType() : juce::String();
}

juce::int64 ISharedStorageWrapper::currentVisualizer()
{
    auto* storage = live();
    return storage != nullptr ? static_cast<juce::int64>(storage->currentVisualizer()) : 0;
}

void ISharedStorageWrapper::setCurrentVisualizer(juce::int64 currentVisualizer)
{
    auto* storage = live();
    if (storage == nullptr)
        return;

    // An integer equal to neither enumerator's cast value falls to default, so the stored
    // visualizer stays as it was.
    switch (currentVisualizer)
    {
    case static_cast<juce::int64>(Visualizer::soundField):
        storage->setCurrentVisualizer(Visualizer::soundField);
        break;
    case static_cast<juce::int64>(Visualizer::level):
        storage->setCurrentVisualizer(Visualizer::level);
        break;
    default:
        break;
    }
}

juce::String ISharedStorageWrapper::pluginVersion()
{
    auto* storage = live();
    return storage != nullptr ? storage->pluginVersion() : juce::String();
}

void ISharedStorageWrapper::setPluginVersion(const juce::String& pluginVersion)
{
    if (auto* storage = live())
        storage->setPluginVersion(pluginVersion);
}

} // namespace kelvane
