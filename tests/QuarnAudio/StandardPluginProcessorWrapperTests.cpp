/*
 * Tests the standard-edition bridge object over a real standard-edition plug-in processor. Each
 * test starts from a stereo processor prepared at 48000 Hz with 512-sample blocks and fed silence
 * until its graceful main processor runs a non-silent chain, then wraps it with
 * StandardEditionPluginProcessorWrapper. The wrapper hands out sub-wrappers for shared storage,
 * plug-in state and channels, taps, parameters and the main processor. The tests check that these
 * reach the processor's own objects, follow a bus layout change to 5.1, and answer with empty
 * values once the processor is destroyed. The last test installs the object factory before making
 * the interface tap wrapper and resets it afterwards.
 */
#include "Engine/PluginProcessor.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameter.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannel.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCChannelList.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCPluginState.h"
#include "JUCEWrappers/Protocols/UI_Shared/ObjCSharedStorage.h"
#include "QuarnAudio/AudioTapWrapper.h"
#include "QuarnAudio/LiteEditionPluginProcessorWrapper.h"
#include "QuarnAudio/MainProcessorWrapper.h"
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"
#include "QuarnAudio/StandardEditionPluginProcessorWrapper.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCAudioTapWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelvane
{
namespace
{

using Processor = PluginProcessor<Edition::standard>;
using Set = juce::AudioChannelSet;

// Downcasts a protocol object to its concrete wrapper so a test can compare the wrapped pointer;
// dynamic_cast gives null if the object is of another type.
template <typename Wrapper, typename Protocol> Wrapper* as(const std::shared_ptr<Protocol>& object)
{
    return dynamic_cast<Wrapper*>(object.get());
}

// The same channel set on one input bus and one output bus, which is the shape setBusesLayout is
// asked to accept here.
juce::AudioProcessor::BusesLayout layoutOf(const Set& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return layout;
}

// Prepares the processor the way hosts do, for the layout it has now.
void prepare(Processor& processor)
{
    // Stores the values that getSampleRate and getBlockSize report, as hosts do before
    // prepareToPlay; the first test expects the wrapper to return exactly 48000 and 512.
    processor.setRateAndBufferSizeDetails(48000.0, 512);
    processor.prepareToPlay(48000.0, 512);
}

// Processes silence until the processor runs a chain other than `previous`.
bool runUntilNewChain(Processor& processor, const IMainProcessor* previous)
{
    // Sized from the output channel count at call time, so after a switch to 5.1 each block
    // carries six channels.
    juce::AudioBuffer<float> buffer(processor.getTotalNumOutputChannels(), 512);
    juce::MidiBuffer midi;
    return test::pumpUntil(
        [&]
        {
            // Cleared on every pass because processBlock writes into the same buffer that the next
            // pass reuses.
            buffer.clear();
            processor.processBlock(buffer, midi);
            auto* chain = processor.getGracefulMainProcessor().getMainProcessor();
            // A chain ends the wait only when it is non-null, differs from `previous` and is not
            // reported silent, so a chain that is swapped in but still silent keeps the loop
            // running.
            return chain != nullptr && chain != previous && !processor.getGracefulMainProcessor().isSilent();
        });
}

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
// returning void.
std::unique_ptr<Processor> readyProcessor()
{
    auto processor = std::make_unique<Processor>();
    EXPECT_TRUE(processor->setBusesLayout(layoutOf(Set::stereo())));
    prepare(*processor);
    // With nullptr as `previous`, any running non-silent chain qualifies.
    EXPECT_TRUE(runUntilNewChain(*processor, nullptr));
    return processor;
}

TEST(StandardPluginProcessorWrapperTest, ReachesEveryObjectOfARealProcessor)
{
    auto processor = readyProcessor();
    auto wrapper = StandardEditionPluginProcessorWrapper::create(processor.get());
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->getEdition(), 1);
    EXPECT_EQ(wrapper->getVersion(), Processor::version);
    // The lite-edition wrapper refuses a standard processor and returns null.
    EXPECT_EQ(LiteEditionPluginProcessorWrapper::create(processor.get()), nullptr);

    // Shared storage: the processor stored its version there.
    auto storage = wrapper->getSharedStorage();
    EXPECT_EQ(storage->pluginVersion(), "1.14.5");
    storage->setCurrentVisualizer(1);
    EXPECT_EQ(processor->getSharedStorage().currentVisualizer(), Visualizer::level);
    storage->setCurrentVisualizer(0);

    // Plug-in state and its channel list follow the stereo layout.
    auto state = wrapper->getPluginState();
    // Both sides serialise to the same text, so the wrapper reads the processor's state rather
    // than a state of its own.
    EXPECT_EQ(state->toString(), processor->getPluginState().toString());
    auto channels = state->channelList();
    ASSERT_EQ(channels->size(), 2);
    EXPECT_FALSE(channels->at(0)->isLFE());
    // Channel ids match the processor's own list, so the wrapper's list reflects the same
    // channels.
    EXPECT_EQ(channels->at(1)->id(), (*processor->getPluginState().channelList())[1]->id());

    // Taps, prepared by the processor and fed by its blocks.
    auto input = wrapper->getInputTap();
    auto output = wrapper->getOutputTap();
    EXPECT_EQ(as<AudioTapWrapper>(input)->getInternalPtr(), &processor->getInputTap());
    EXPECT_EQ(as<AudioTapWrapper>(output)->getInternalPtr(), &processor->getOutputTap());
    EXPECT_EQ(input->getNumChannels(), 2);
    // Greater than zero because readyProcessor already ran blocks through the processor, which
    // feed its output tap.
    EXPECT_GT(*output->getReadableSize(), 0);
    auto buffer = JuceAudioSampleBufferWrapper::create(2, 256);
    EXPECT_TRUE(output->readAndDiscardAudioSamples(buffer));

    // Parameters, flat and as a tree, in the processor's order.
    auto parameters = wrapper->getParameters();
    const auto& engineParameters = processor->getParameters();
    ASSERT_EQ(parameters->size(), engineParameters.size());
    ASSERT_GT(parameters->size(), 0);
    // Names are compared one index at a time, with the index added to any failure message so a
    // mismatch shows where the order differs.
    for (int i = 0; i < engineParameters.size(); ++i)
        EXPECT_EQ(parameters->at(i)->getName(100), engineParameters[i]->getName(100)) << i;
    // getParameters(true) flattens nested groups, so the tree must contain every parameter of the
    // flat list.
    EXPECT_EQ(wrapper->getParameterTree()->getParameters(true)->size(), engineParameters.size());
    parameters->at(0)->setValueNotifyingHost(0.25f);
    // A normalised value written through the wrapper arrives unchanged in the engine parameter.
    EXPECT_FLOAT_EQ(engineParameters[0]->getValue(), 0.25f);

    EXPECT_EQ(wrapper->getSampleRate(), 48000.0);
    EXPECT_EQ(wrapper->getBlockSize(), 512);
    EXPECT_EQ(as<MainProcessorWrapper>(wrapper->getMainProcessor())->getInternalPtr(),
              processor->getGracefulMainProcessor().getMainProcessor());
}

TEST(StandardPluginProcessorWrapperTest, ALayoutChangeOrphansTheOldChannelsAndChain)
{
    auto processor = readyProcessor();
    auto wrapper = StandardEditionPluginProcessorWrapper::create(processor.get());
    // The channel list, one of its channels, the chain wrapper and a tap listener are all captured
    // before the layout change and checked after it.
    auto channels = wrapper->getPluginState()->channelList();
    auto oldChannel = channels->at(1);
    auto oldChain = wrapper->getMainProcessor();
    const auto* chain = processor->getGracefulMainProcessor().getMainProcessor();
    std::vector<juce::int64> tapCounts;
    auto listener = BridgingChangeListenerWrapper::create();
    auto tap = wrapper->getOutputTap();
    // Each notice records the tap's channel count at the moment of the callback.
    listener->setChangeListenerCallback([&](auto) { tapCounts.push_back(*tap->getNumChannels()); });
    tap->addNumChannelsChangeListener(listener);

    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::create5point1())));
    prepare(*processor);
    // Waits for a chain other than the stereo one, so the checks below run after the swap.
    ASSERT_TRUE(runUntilNewChain(*processor, chain));

    // The list captured before the change now reports six channels, so it is not a snapshot.
    EXPECT_EQ(channels->size(), 6);
    // In JUCE's 5.1 set, the LFE channel comes fourth, at index 3.
    EXPECT_TRUE(channels->at(3)->isLFE());
    // The dropped channel's wrapper now reports the null uuid.
    EXPECT_EQ(oldChannel->id(), juce::Uuid::null());
    oldChannel->setIsLFE(true);
    // The old chain's wrapper has let go of its chain and now holds null.
    EXPECT_EQ(as<MainProcessorWrapper>(oldChain)->getInternalPtr(), nullptr);
    // Exactly one notice, carrying the new count of 6.
    EXPECT_EQ(tapCounts, std::vector<juce::int64>{6});
    // Removed while the tap and the listener are both still alive.
    tap->removeNumChannelsChangeListener(listener);
}

TEST(StandardPluginProcessorWrapperTest, ProcessorDestroyedFirstLeavesItsWrappersHarmless)
{
    auto processor = readyProcessor();
    auto wrapper = StandardEditionPluginProcessorWrapper::create(processor.get());
    auto storage = wrapper->getSharedStorage();
    auto channels = wrapper->getPluginState()->channelList();
    auto channel = channels->at(0);
    auto tap = wrapper->getInputTap();
    auto chain = wrapper->getMainProcessor();
    auto parameter = wrapper->getParameters()->at(0);
    auto listener = BridgingChangeListenerWrapper::create();
    storage->addChangeListener(listener);

    // The processor goes first, while all its wrappers are still held.
    processor.reset();

    // The wrapper now hands out null objects and a zero sample rate instead of reaching the freed
    // processor.
    EXPECT_EQ(wrapper->getSharedStorage(), nullptr);
    EXPECT_EQ(wrapper->getInputTap(), nullptr);
    EXPECT_EQ(wrapper->getSampleRate(), 0.0);
    // Removing a listener from orphaned storage is still accepted.
    storage->removeChangeListener(listener);
    // Each earlier sub-wrapper falls back to an empty value: empty version, no channels, no
    // readable size, null chain, zero parameter value.
    EXPECT_EQ(storage->pluginVersion(), "");
    EXPECT_EQ(channels->size(), 0);
    EXPECT_FALSE(channel->isLFE());
    EXPECT_EQ(tap->getReadableSize(), std::nullopt);
    EXPECT_EQ(as<MainProcessorWrapper>(chain)->getInternalPtr(), nullptr);
    EXPECT_EQ(parameter->getValue(), 0.0f);
}

// The interface's own tap wrapper, made with this factory, over a tap that the
// processor bridge object hands out: the path the edition interfaces take.
TEST(StandardPluginProcessorWrapperTest, InterfaceTapWrapperReadsTheProcessorsTapThroughThisFactory)
{
    // Installed before the interface tap wrapper is made, since that wrapper is made through the
    // shared factory.
    QuarnAudioSwift::Factory::setShared(QuarnAudioObjC_ObjectFactory::instance());
    auto processor = readyProcessor();
    auto wrapper = StandardEditionPluginProcessorWrapper::create(processor.get());
    auto tap = QuarnAudioSwift::ObjCAudioTapWrapper::create(wrapper->getOutputTap());

    EXPECT_EQ(tap->numChannels(), 2);
    const auto readable = tap->readableSize();
    // readyProcessor ran at least one 512-sample block into the output tap.
    ASSERT_GE(readable, 512);
    auto buffer = JUCEWrappersSwift::ObjCAudioBufferWrapper::makeAndClearBuffer(2, 512);
    EXPECT_TRUE(tap->readAndDiscardAudioSamples(buffer));
    // Reading consumes exactly the 512 samples that the buffer holds.
    EXPECT_EQ(tap->readableSize(), readable - 512);

    std::vector<QuarnBasics::Int> counts;
    auto subscription =
        tap->numChannelsPublisher().sink([&](QuarnBasics::Int count) { counts.push_back(count); });
    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::create5point1())));
    prepare(*processor);
    // Exactly one notice of 6, delivered while prepare ran, with no message pumping in between.
    EXPECT_EQ(counts, std::vector<QuarnBasics::Int>{6});

    // Teardown order: the subscription and the tap wrapper are released before the processor, so
    // the wrapper removes its listener from a tap that still exists; the shared factory is cleared
    // last.
    subscription = {};
    tap.reset();
    processor.reset();
    QuarnAudioSwift::Factory::reset();
}

} // namespace
} // namespace kelvane
