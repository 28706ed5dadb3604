/*
 * Checks kelvane::ProcessorBase from three sides. A subclass that overrides nothing must answer
 * neutrally: empty name, no MIDI, no editor, no programs, zero tail and empty state. Float and
 * double blocks must pass through a stereo subclass unchanged. Destroying a processor must call
 * its destruction listeners in reverse order while the juce::AudioProcessor part can still be
 * queried.
 */
#include "Engine/ProcessorBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// No constructor and no overrides, so every value checked below is ProcessorBase's own.
class BareProcessor : public kelvane::ProcessorBase
{
};

class StereoProcessor : public kelvane::ProcessorBase
{
public:
    StereoProcessor()
        : ProcessorBase(BusesProperties()
                            .withInput("Input", juce::AudioChannelSet::stereo())
                            .withOutput("Output", juce::AudioChannelSet::stereo()))
    {
    }
};

TEST(ProcessorBaseTest, AnswersNeutrallyEverywhere)
{
    BareProcessor processor;
    EXPECT_EQ(processor.getName(), juce::String());
    EXPECT_FALSE(processor.acceptsMidi());
    EXPECT_FALSE(processor.producesMidi());
    EXPECT_FALSE(processor.hasEditor());
    EXPECT_EQ(processor.createEditor(), nullptr);
    EXPECT_EQ(processor.getNumPrograms(), 0);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);

    // Both setters must be ignored: the current program stays 0 and the name stays empty.
    processor.setCurrentProgram(3);
    processor.changeProgramName(0, "renamed");
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    EXPECT_EQ(processor.getProgramName(0), juce::String());

    juce::MemoryBlock state;
    processor.getStateInformation(state);
    EXPECT_EQ(state.getSize(), 0u);
    const char junk[] = "not a state";
    // This only has to return without failing; sizeof counts the terminating null, so 12 bytes are
    // passed.
    processor.setStateInformation(junk, static_cast<int>(sizeof(junk)));
}

TEST(ProcessorBaseTest, AudioBlocksPassUnchanged)
{
    StereoProcessor processor;
    EXPECT_EQ(processor.getTotalNumInputChannels(), 2);
    processor.prepareToPlay(48000.0, 64);

    juce::AudioBuffer<float> floats(2, 64);
    juce::AudioBuffer<double> doubles(2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
        {
            floats.setSample(ch, i, 0.01f * static_cast<float>(i - ch));
            doubles.setSample(ch, i, 0.02 * (i + ch));
        }
    // Copies are made before processing; EXPECT_EQ compares exactly, so any change, even in
    // rounding, fails.
    const juce::AudioBuffer<float> floatsBefore(floats);
    const juce::AudioBuffer<double> doublesBefore(doubles);

    juce::MidiBuffer midi;
    processor.processBlock(floats, midi);
    processor.processBlock(doubles, midi);
    processor.releaseResources();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_EQ(floats.getSample(ch, i), floatsBefore.getSample(ch, i));
            EXPECT_EQ(doubles.getSample(ch, i), doublesBefore.getSample(ch, i));
        }
    EXPECT_TRUE(midi.isEmpty());
}

// Records whether the framework processor part was still usable when told.
class ProbeListener : public juce::DestructionListener
{
public:
    ProbeListener(std::vector<std::string>& logIn, std::string nameIn, juce::AudioProcessor& processorIn)
        : log(logIn), name(std::move(nameIn)), processor(processorIn)
    {
    }

    // Runs while the processor is being destroyed. Logging the name records the call order, and
    // the bus count shows whether the base juce::AudioProcessor still answers.
    void callback() override
    {
        log.push_back(name);
        // The framework part still exists: its buses can be read.
        busesWhenTold = processor.getBusCount(true);
    }

    std::vector<std::string>& log;
    std::string name;
    juce::AudioProcessor& processor;
    // -1 means the callback never ran; StereoProcessor has one input bus, so a call during
    // destruction records 1.
    int busesWhenTold = -1;
};

TEST(ProcessorBaseTest, DestructionTellsListenersLastFirstBeforeTheFrameworkPartGoes)
{
    std::vector<std::string> log;
    auto processor = std::make_unique<StereoProcessor>();
    ProbeListener first(log, "first", *processor), second(log, "second", *processor);
    processor->addDestructionListener(&first);
    processor->addDestructionListener(&second);

    processor.reset();

    EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
    // Checking first, the last listener told, covers both, since its call came after second's.
    EXPECT_EQ(first.busesWhenTold, 1);
}

} // namespace
