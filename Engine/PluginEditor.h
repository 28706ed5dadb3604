#pragma once

#include "Engine/IPluginEditor.h"
#include "Engine/IPluginProcessor.h"
#include "Platform/juce/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kelvane
{

// The plug-in's window: 700 x 450 points, fixed, drawing nothing itself. Its
// whole surface is the edition's entry view, made with a bridge wrapper of the
// processor and the audio factory. Closing the window tells the destruction
// listeners first, then releases the entry view with everything built on it.
class PluginEditor : public juce::AudioProcessorEditor, public IPluginEditor
{
public:
    static constexpr int width = 700;
    static constexpr int height = 450;

    explicit PluginEditor(IPluginProcessor& processor);
    ~PluginEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::DestructionBroadcaster& getDestructionBroadcaster() override { return destructionBroadcaster; }

    // The hosted entry view.
    juce::Component* getEntryView() const noexcept { return nativeViewComponent.get(); }

private:
    std::unique_ptr<juce::Component> nativeViewComponent;
    // Declared after the entry view, so it goes (and tells its listeners) first.
    juce::DestructionBroadcaster destructionBroadcaster;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginEditor)
};

} // namespace kelvane
