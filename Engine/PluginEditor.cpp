#include "Engine/PluginEditor.h"

#include "Engine/ProcessorBase.h"

// The editor is where the engine hands its processor to the interface: it makes
// the bridge wrapper and the entry view, and nothing else of the engine sees them.
#include "PluginView/Sources/PluginViewLiteAndStandard.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"

namespace kelvane
{

PluginEditor::PluginEditor(IPluginProcessor& pluginProcessor)
    : juce::AudioProcessorEditor(pluginProcessor.getProcessor()),
      nativeViewComponent(std::make_unique<Lumbrell_PluginView::PluginViewLiteAndStandard>(
          juce::Rectangle<int>(0, 0, width, height),
          StandardEditionPluginProcessorWrapper::create(&pluginProcessor),
          QuarnAudioObjC_ObjectFactory::instance()))
{
    addAndMakeVisible(*nativeViewComponent);
    setSize(width, height);
    setResizable(false, false);
}

PluginEditor::~PluginEditor() = default;

void PluginEditor::paint(juce::Graphics&) {}

void PluginEditor::resized()
{
    nativeViewComponent->setBounds(0, 0, getWidth(), getHeight());
}

} // namespace kelvane
