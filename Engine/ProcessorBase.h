#pragma once

#include "Platform/juce/DestructionBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace kelvane
{

// The common base of every processor of the plug-in: neutral answers
// everywhere, and a destruction broadcast that runs after the subclass's
// members are gone and before the framework processor part is destroyed.
class ProcessorBase : public juce::AudioProcessor, public juce::DestructionBroadcaster
{
public:
    ProcessorBase();
    explicit ProcessorBase(const juce::AudioProcessor::BusesProperties& ioLayouts);
    ~ProcessorBase() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void processBlock(juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midiMessages) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ProcessorBase)
};

} // namespace kelvane
