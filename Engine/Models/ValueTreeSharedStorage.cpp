/*
 * Models the shared storage tree: the current visualizer, with a default of soundField, and the
 * plug-in version, with an empty default. Taking over another tree copies its properties, then
 * writes any defaults that are missing.
 */
#include "Engine/Models/ValueTreeSharedStorage.h"

namespace kelvane
{

ValueTreeSharedStorage::ValueTreeSharedStorage(juce::ValueTree& sharedStorageTree)
    : ValueTreeElementModel(sharedStorageTree, sharedStorageTree)
{
    bindConcreteType();
    currentVisualizerValue.referTo(tree, IDs::currentVisualizer, nullptr, Visualizer::soundField);
    pluginVersionValue.referTo(tree, IDs::pluginVersion, nullptr, {});
    setDefaultProperties();
    startBroadcasting();
}

ValueTreeSharedStorage::~ValueTreeSharedStorage()
{
    stopBroadcasting();
}

void ValueTreeSharedStorage::replaceState(const juce::ValueTree& newState)
{
    // Given its own tree, the model returns without writing defaults.
    if (takeOverProperties(newState, IDs::sharedStorage))
        setDefaultProperties();
}

void ValueTreeSharedStorage::setDefaultProperties()
{
    writeDefault(currentVisualizerValue);
    writeDefault(pluginVersionValue);
}

} // namespace kelvane
