/*
 * Tests the standard edition of kelvane::PluginProcessor with gtest: construction, bus layouts,
 * saving and restoring host state, and audio processing. Small helpers build layouts with one
 * matching input and output bus, read LFE flags and ids from the channel list, and move state
 * through getStateInformation and setStateInformation. readyProcessor prepares an instance and
 * feeds it silent blocks until its first chain exists and is no longer silent. Many tests save or
 * restore from another thread and then call pumpPending or pumpUntil, so that work queued for the
 * message thread has run before anything is checked. HostState reduces either a saved tree or a
 * live instance to values that can be compared.
 */
#include "Engine/BusLayouts.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/SynchronizerTestSupport.h"
#include "Engine/PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

namespace
{

using namespace std::chrono_literals;
using Processor = kelvane::PluginProcessor<kelvane::Edition::standard>;
using Set = juce::AudioChannelSet;
namespace IDs = kelvane::IDs;

// Type of the root tree that getStateInformation writes; the fresh-instance test checks the saved
// root against it.
const juce::Identifier stateType{"STATE"};

// Builds a layout with exactly one input bus and one output bus, both on the same set. The
// BusLayouts tests treat this matched shape as the one that can be accepted.
juce::AudioProcessor::BusesLayout layoutOf(const Set& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    return layout;
}

// Reads the LFE flag of each entry in list order. For example, a 5.1 layout gives {false, false,
// false, true, false, false}.
std::vector<bool> flagsOf(kelvane::IChannelList& list)
{
    std::vector<bool> flags;
    for (int i = 0; i < list.size(); ++i)
        flags.push_back(list[i]->isLFE());
    return flags;
}

// Reads the channel ids as strings in list order. Tests use them to show that entries were kept,
// or that new entries got ids the source never had.
juce::StringArray idsOf(kelvane::IChannelList& list)
{
    juce::StringArray ids;
    for (int i = 0; i < list.size(); ++i)
        ids.add(list[i]->id().toString());
    return ids;
}

// Parses the bytes a host would receive back into a tree. Empty data gives an invalid tree, as the
// construction test checks.
juce::ValueTree savedState(Processor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    return juce::ValueTree::readFromData(block.getData(), block.getSize());
}

void restore(Processor& processor, const juce::MemoryBlock& block)
{
    // setStateInformation takes an int size. The largest block passed here is 8 MiB, well inside
    // that range.
    processor.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

// A processor on a layout, prepared, with its first chain built and in.
std::unique_ptr<Processor> readyProcessor(const Set& set = Set::stereo(), double rate = 48000.0, int block = 512)
{
    auto processor = std::make_unique<Processor>();
    EXPECT_TRUE(processor->setBusesLayout(layoutOf(set)));
    // Prepared before any processBlock call. The first chain is only looked for once blocks
    // arrive.
    processor->prepareToPlay(rate, block);
    juce::AudioBuffer<float> buffer(set.size(), block);
    juce::MidiBuffer midi;
    // Each turn processes one block and lets the loop run. It stops once a main processor exists
    // and the graceful wrapper has stopped being silent, meaning the chain is built and faded in.
    EXPECT_TRUE(kelvane::test::pumpUntil(
        [&]
        {
            // processBlock works in place, so clearing keeps the last block's output from becoming
            // the next block's input.
            buffer.clear();
            processor->processBlock(buffer, midi);
            return processor->getGracefulMainProcessor().getMainProcessor() != nullptr
                   && !processor->getGracefulMainProcessor().isSilent();
        }));
    return processor;
}

// ---------------------------------------------------------------------------

// Only a VST3 host lists the one program in a menu, where a blank name reads
// as a fault; elsewhere the name stays empty.
TEST(PluginProcessorTest, TheOneProgramIsNamedOnlyForAVST3Host)
{
    using Wrapper = juce::AudioProcessor::WrapperType;
    // Only the VST3 row expects "Default". Every other wrapper type, Undefined included, expects
    // an empty name.
    const std::pair<Wrapper, const char*> cases[] = {
        {juce::AudioProcessor::wrapperType_Undefined, ""},
        {juce::AudioProcessor::wrapperType_VST3, "Default"},
        {juce::AudioProcessor::wrapperType_LV2, ""},
        {juce::AudioProcessor::wrapperType_AudioUnit, ""},
        {juce::AudioProcessor::wrapperType_Standalone, ""},
    };
    for (const auto& [wrapper, name] : cases)
    {
        // The wrapper type set here is read by the next AudioProcessor to be constructed, so it
        // must be set before make_unique.
        juce::AudioProcessor::setTypeOfNextNewPlugin(wrapper);
        std::ostringstream captured;
        // cerr is redirected only around construction, which writes a start-up line there, so that
        // line stays out of the test output.
        auto* previous = std::cerr.rdbuf(captured.rdbuf());
        auto processor = std::make_unique<Processor>();
        std::cerr.rdbuf(previous);
        // Put back to Undefined so that instances built later in this process are not taken for
        // the last wrapper in the table.
        juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ(processor->getNumPrograms(), 1);
        // The wrapper is printed as its integer so a failure shows which row it came from.
        EXPECT_EQ(processor->getProgramName(0), name) << "wrapper " << static_cast<int>(wrapper);
    }
}

TEST(PluginProcessorTest, ConstructionBuildsTheInstanceAndWritesOneStartUpLine)
{
    // Only the constructor's output is captured, between the redirect and the restore of cerr's
    // buffer.
    std::ostringstream captured;
    auto* previous = std::cerr.rdbuf(captured.rdbuf());
    auto processor = std::make_unique<Processor>();
    std::cerr.rdbuf(previous);
    // Exactly one line, newline included, and nothing else on cerr.
    EXPECT_EQ(captured.str(), "Lumbrell Standard v1.14.5\n");

    EXPECT_EQ(processor->getName(), "Lumbrell Standard");
    EXPECT_TRUE(processor->hasEditor());
    EXPECT_FALSE(processor->acceptsMidi() || processor->producesMidi() || processor->isMidiEffect());
    EXPECT_EQ(processor->getNumPrograms(), 1);
    // Program 5 does not exist. The current program stays 0, since only one program is listed.
    processor->setCurrentProgram(5);
    EXPECT_EQ(processor->getCurrentProgram(), 0);
    // Built with the default Undefined wrapper, so the name is empty, matching the table in the
    // test above.
    EXPECT_EQ(processor->getProgramName(0), "");
    EXPECT_EQ(processor->getTailLengthSeconds(), 0.0);

    ASSERT_EQ(processor->getBusCount(true), 1);
    ASSERT_EQ(processor->getBusCount(false), 1);
    EXPECT_EQ(processor->getBus(true, 0)->getName(), "Input");
    EXPECT_EQ(processor->getBus(false, 0)->getName(), "Output");
    // With no layout set, the default bus is stereo.
    EXPECT_EQ(processor->getMainBusNumInputChannels(), 2);

    // false asks for direct subgroups only, so exactly one group sits under the root.
    const auto& groups = processor->getParameterTree().getSubgroups(false);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->getID(), "Group");
    EXPECT_EQ(groups[0]->getName(), "Global");
    const juce::StringArray names{"Ambience Gain", "Ambience Low Pass", "Ambience Delay", "Output Gain"};
    ASSERT_EQ(processor->getParameters().size(), 4);
    // The order checked here is the order later tests rely on when they pick parameters by
    // position: 1 is the low pass, 2 the delay, 3 the output gain.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(processor->getParameters()[i]->getName(100), names[i]);

    EXPECT_EQ(processor->getSharedStorage().pluginVersion(), "1.14.5");
    // A fresh instance's channel list follows the default stereo bus: two entries, neither marked
    // LFE.
    EXPECT_EQ(flagsOf(*processor->getPluginState().channelList()), (std::vector<bool>{false, false}));
    // The chain is built only after blocks have been processed and the message thread has run, as
    // readyProcessor does.
    EXPECT_EQ(processor->getGracefulMainProcessor().getMainProcessor(), nullptr) << "the first chain comes later";

    // Confirms that empty input parses to an invalid tree, which the parsing helpers here rely on.
    const auto plugin = juce::ValueTree::readFromData(nullptr, 0);
    EXPECT_FALSE(plugin.isValid());
}

// Counts the settings' error boxes of the instances instead of showing them,
// while it lives, and how many are still up.
struct CountedBoxes
{
    // Installs the static show as the error handler's function for the object's lifetime. The
    // destructor sets it back to nullptr, so later tests get the handler's default again.
    CountedBoxes() { kelvane::GenericErrorHandler::showFunction = &show; }
    ~CountedBoxes() { kelvane::GenericErrorHandler::showFunction = nullptr; }
    // Each call counts one box shown and one box open. The Closer it returns lowers the open count
    // when it is called, which is how a box closing by itself shows up in up.
    static kelvane::GenericErrorHandler::Closer show(const juce::String&, const juce::String& message)
    {
        // Every box here must be the save failure; any other message fails the test.
        EXPECT_TRUE(message.startsWith("Failed to save the plugin data.")) << message;
        ++shown;
        ++up;
        return [] { --up; };
    }
    // Static so that the plain function pointer show can reach them without an instance. Atomic
    // because the predicate given to pumpUntil reads up while boxes close.
    static inline std::atomic<int> shown{0}, up{0};
};

// The version that each new instance writes into the shared settings is not
// the user's change: a session of 20 instances on a full disk shows one box,
// which closes by itself once the version is saved.
TEST(PluginProcessorTest, InstancesMadeOnAFullDiskShowOneBoxNotOneEach)
{
    // Declared before the processors vector, so it is destroyed after every processor and still
    // counts boxes during their teardown.
    const CountedBoxes boxes;
    // The test's own settings file (see the tests' main), which earlier
    // instances of this process may have written the version into.
    const auto settings = kelvane::SettingsFile::locate("Lumbrell Standard");
    // The file about to be deleted must lie under HOME. If HOME is unset, "/none" is compared
    // instead and the assertion stops the test.
    ASSERT_TRUE(settings.getFullPathName().startsWith(juce::SystemStats::getEnvironmentVariable("HOME", "/none")));
    // With the file gone, every new instance has to write the version again.
    settings.deleteFile();
    kelvane::test::WriteStandIn writes;
    // Every write now fails with ENOSPC, the no-space error, until failWith(0).
    writes.failWith(ENOSPC);

    std::vector<std::unique_ptr<Processor>> processors;
    for (int i = 0; i < 20; ++i)
        processors.push_back(std::make_unique<Processor>());
    // Twenty failed writes, but only one box.
    EXPECT_EQ(boxes.shown.load(), 1);
    // The version can still be read from memory even though nothing reached the disk.
    EXPECT_EQ(processors.back()->getSharedStorage().pluginVersion(), "1.14.5");

    // Writes succeed again, so the pending version can be saved.
    writes.failWith(0);
    // The box closes itself once the save goes through; the loop runs until up is back to 0.
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return boxes.up == 0; }));
    // The successful save did not open a second box.
    EXPECT_EQ(boxes.shown.load(), 1);
}

TEST(PluginProcessorTest, TheFirstChainIsBuiltOnTheMessageThreadOnceAudioHasFadedOut)
{
    // readyProcessor already pumps until the chain exists. This only checks that it was built.
    auto processor = readyProcessor();
    EXPECT_NE(processor->getGracefulMainProcessor().getMainProcessor(), nullptr);
}

TEST(PluginProcessorTest, OutputIsClippedAndTheTapsSeeBothSidesOfTheClip)
{
    // Before the first chain the block passes dry at unity, so only the clip acts.
    Processor processor;
    // No layout is set, so the default stereo bus is used, prepared for blocks of 4.
    processor.prepareToPlay(48000.0, 4);

    juce::AudioBuffer<float> buffer(2, 4);
    // Two values lie outside the range and two lie inside it or on its edge. The same four values
    // go into both channels.
    const float in[4] = {3.5f, -7.0f, 1.5f, -2.0f};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            buffer.setSample(ch, i, in[i]);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);

    // Clipping to [-2, 2] turns 3.5 into 2 and -7 into -2. 1.5 passes as it is, and -2 sits
    // exactly on the bound and stays.
    const float expected[4] = {2.0f, -2.0f, 1.5f, -2.0f};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(buffer.getSample(ch, i), expected[i]);

    juce::AudioBuffer<float> tapped(2, 4);
    // The input tap holds the 4 samples from before the clip, so it still reads 3.5. The output
    // tap holds the clipped 2.0.
    ASSERT_EQ(processor.getInputTap().getReadableSize(), 4);
    // Reading with discard empties the tap. That is why, after the empty block below, both taps
    // read 0.
    ASSERT_TRUE(processor.getInputTap().readAndDiscardAudioSamples(tapped));
    EXPECT_EQ(tapped.getSample(0, 0), 3.5f);
    ASSERT_TRUE(processor.getOutputTap().readAndDiscardAudioSamples(tapped));
    EXPECT_EQ(tapped.getSample(0, 0), 2.0f);

    // A block of no samples clips nothing and writes nothing into the taps.
    juce::AudioBuffer<float> empty(2, 0);
    processor.processBlock(empty, midi);
    EXPECT_EQ(processor.getInputTap().getReadableSize(), 0);
    EXPECT_EQ(processor.getOutputTap().getReadableSize(), 0);

    // Releasing leaves the taps' rings as they were.
    processor.processBlock(buffer, midi);
    processor.releaseResources();
    EXPECT_EQ(processor.getInputTap().getReadableSize(), 4);
}

TEST(PluginProcessorTest, AHostThreadMayBuildAndDestroyInstancesWhileTheMessageThreadRuns)
{
    // Plug-in clients on Linux build and destroy instances on the host's thread
    // while the message thread delivers their settings-file, layout and restore
    // messages: none may reach a half-built or destroyed instance. Meanwhile
    // each instance takes its layout and the state the one before it saved,
    // and the last shared setting is what the next instance reads.
    struct Answer
    {
        float lowPass = 0.0f;       // read back right after the restore
        juce::StringArray channels; // of the state saved right after the restore
    };
    std::vector<Answer> answers;
    std::vector<juce::StringArray> savedChannels;
    // Gives each instance its own normalised low-pass value: instance 0 gets 0.1, instance 1 gets
    // 0.15, up to 0.65 for instance 11.
    const auto lowPassOf = [](int instance) { return 0.1f + 0.05f * static_cast<float>(instance); };
    // Reads the ids of the channelList children under pluginState from saved bytes, in saved
    // order.
    const auto channelsIn = [](const juce::MemoryBlock& block)
    {
        juce::StringArray ids;
        for (const auto& channel : juce::ValueTree::readFromData(block.getData(), block.getSize())
                                       .getChildWithName(IDs::pluginState)
                                       .getChildWithName(IDs::channelList))
            ids.add(channel[IDs::id].toString());
        return ids;
    };

    std::atomic<bool> done{false};
    // Twelve instances, one after another, each scoped to its own iteration. Each is built and
    // destroyed on this thread while the main thread keeps the message loop running.
    std::thread host(
        [&]
        {
            juce::MemoryBlock previous;
            for (int i = 0; i < 12; ++i)
            {
                Processor processor;
                // Even instances are 5.1 and odd ones stereo, so each restore takes a state saved
                // under the other layout.
                processor.setBusesLayout(layoutOf(i % 2 == 0 ? Set::create5point1() : Set::stereo()));
                // The last instance, 11, is odd, so level is the final shared setting that is
                // checked at the end.
                processor.getSharedStorage().setCurrentVisualizer(i % 2 == 0 ? kelvane::Visualizer::soundField
                                                                             : kelvane::Visualizer::level);
                processor.prepareToPlay(48000.0, 256);
                juce::MemoryBlock block;
                // Instance 0 has no earlier state to restore.
                if (i > 0)
                {
                    // Restores the previous instance's state and saves at once. answers[i - 1]
                    // records what instance i holds straight after the restore.
                    processor.setStateInformation(previous.getData(), static_cast<int>(previous.getSize()));
                    processor.getStateInformation(block);
                    answers.push_back({processor.getParameters()[1]->getValue(), channelsIn(block)});
                }
                // Only after the answer is recorded does the instance set its own low pass, which
                // the next instance should find.
                processor.getParameters()[1]->setValueNotifyingHost(lowPassOf(i));
                processor.getStateInformation(previous);
                savedChannels.push_back(channelsIn(previous));
            }
            done = true;
        });
    // The main thread pumps messages for up to 60 s while the host thread works, so deliveries
    // overlap with construction and destruction.
    EXPECT_TRUE(kelvane::test::pumpUntil([&] { return done.load(); }, 60s));
    host.join();
    // Delivers whatever is still queued after the last instance is gone.
    kelvane::test::pumpPending();

    // One answer for each of instances 1 to 11.
    ASSERT_EQ(answers.size(), 11u);
    for (std::size_t i = 1; i < 12; ++i)
    {
        SCOPED_TRACE("instance " + std::to_string(i));
        const auto& answer = answers[i - 1];
        // Instance i was restored from instance i - 1, so it should hold lowPassOf(i - 1). For
        // example, instance 3 reads 0.2.
        EXPECT_NEAR(answer.lowPass, lowPassOf(static_cast<int>(i - 1)), 1.0e-5f);
        // Its own layout's channels, the stored ones first.
        ASSERT_EQ(answer.channels.size(), i % 2 == 0 ? 6 : 2);
        // Both layouts have at least two channels, so the two stored ids come first. For example,
        // instance 2 (5.1) takes instance 1's two stereo ids, followed by four more.
        EXPECT_EQ(answer.channels[0], savedChannels[i - 1][0]);
        EXPECT_EQ(answer.channels[1], savedChannels[i - 1][1]);
    }
    // A fresh instance reads the shared setting last written, level from instance 11.
    EXPECT_EQ(Processor().getSharedStorage().currentVisualizer(), kelvane::Visualizer::level);
}

// ---------------------------------------------------------------------------

TEST(BusLayoutsTest, AcceptsMatchingSetsOfTwoOrMoreChannelsAndMonoOnlyInAbletonLive)
{
    // elsewhere is the expected answer when the second argument is false, inLive the answer when
    // it is true.
    struct Case
    {
        juce::AudioProcessor::BusesLayout layout;
        bool elsewhere, inLive;
        const char* what;
    };
    // Two input buses against one output bus.
    juce::AudioProcessor::BusesLayout twoInputs = layoutOf(Set::stereo());
    twoInputs.inputBuses.add(Set::stereo());
    // An input bus with no output bus at all.
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add(Set::stereo());
    // Matching bus counts, but the output set differs from the input set.
    juce::AudioProcessor::BusesLayout mismatch = layoutOf(Set::stereo());
    mismatch.outputBuses.getReference(0) = Set::create5point1();

    // Only mono differs between the two columns. Sets with no channels, mismatched sets and wrong
    // bus counts are refused under both flags.
    const Case cases[] = {
        {layoutOf(Set::stereo()), true, true, "stereo"},
        {layoutOf(Set::mono()), false, true, "mono"},
        {layoutOf(Set::create5point1()), true, true, "5.1"},
        {layoutOf(Set::create7point1point4()), true, true, "7.1.4"},
        {layoutOf(Set::discreteChannels(16)), true, true, "16 discrete"},
        {layoutOf(Set::ambisonic(1)), true, true, "first-order ambisonics"},
        {layoutOf(Set::disabled()), false, false, "no channels"},
        {mismatch, false, false, "stereo in, 5.1 out"},
        {twoInputs, false, false, "two input buses"},
        {noOutput, false, false, "no output bus"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(kelvane::BusLayouts::isSupported(c.layout, false), c.elsewhere) << c.what;
        EXPECT_EQ(kelvane::BusLayouts::isSupported(c.layout, true), c.inLive) << c.what;
    }

    Processor processor;
    // In this process the processor gives the same answers as the false column: stereo is accepted
    // and mono refused.
    EXPECT_TRUE(processor.checkBusesLayoutSupported(layoutOf(Set::stereo())));
    EXPECT_FALSE(processor.checkBusesLayoutSupported(layoutOf(Set::mono())));
}

TEST(BusLayoutsTest, ChannelInfoMarksLfeChannelsInBufferOrder)
{
    using kelvane::ChannelInfoList;
    // In JUCE's 5.1 order (left, right, centre, LFE, left surround, right surround) only index 3
    // is LFE.
    EXPECT_EQ(kelvane::BusLayouts::channelInfoListOf(layoutOf(Set::create5point1())),
              (ChannelInfoList{{false}, {false}, {false}, {true}, {false}, {false}}));

    const auto sevenOne = Set::create7point1();
    const auto list = kelvane::BusLayouts::channelInfoListOf(layoutOf(sevenOne));
    ASSERT_EQ(list.size(), 8u);
    // Checked against JUCE's own channel types for 7.1 rather than fixed positions.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i)].isLFE, sevenOne.getTypeOfChannel(i) == Set::LFE) << i;

    EXPECT_EQ(kelvane::BusLayouts::channelInfoListOf(layoutOf(Set::stereo())), (ChannelInfoList{{false}, {false}}));
    // An empty layout has no channels, so the list is empty.
    EXPECT_TRUE(kelvane::BusLayouts::channelInfoListOf({}).empty());
}

TEST(BusLayoutsTest, ApplyingALayoutFillsTheChannelListAndReapplyingChangesNothing)
{
    auto processor = readyProcessor();
    auto& list = *processor->getPluginState().channelList();
    // Kept so the test can tell whether reapplying the layout built a new chain.
    const auto* firstChain = processor->getGracefulMainProcessor().getMainProcessor();

    const auto idsBefore = idsOf(list);
    // The same stereo layout again, followed by a pump so any queued work has run before the
    // checks.
    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::stereo())));
    kelvane::test::pumpPending();
    // Reapplying the same layout keeps the ids, the chain pointer and the audible state.
    EXPECT_EQ(idsOf(list), idsBefore) << "the same layout keeps the entries";
    EXPECT_FALSE(processor->getGracefulMainProcessor().isSilent());
    EXPECT_EQ(processor->getGracefulMainProcessor().getMainProcessor(), firstChain) << "no renewal";

    // The switch to 5.1 fills the list before the call returns, with no pump in between, and the
    // LFE sits at index 3.
    ASSERT_TRUE(processor->setBusesLayout(layoutOf(Set::create5point1())));
    EXPECT_EQ(flagsOf(list), (std::vector<bool>{false, false, false, true, false, false}));
    // Mono is refused, and the list keeps its six entries.
    EXPECT_FALSE(processor->setBusesLayout(layoutOf(Set::mono())));
    EXPECT_EQ(list.size(), 6);
}

TEST(BusLayoutsTest, MarkingAChannelAsLfeRenewsTheChain)
{
    auto processor = readyProcessor(Set::create5point1());
    auto& list = *processor->getPluginState().channelList();
    // Kept so the test can see when a new chain replaces it.
    const auto* chain = processor->getGracefulMainProcessor().getMainProcessor();

    // Changing one channel's LFE mark is enough to ask for a new chain.
    list[0]->setIsLFE(true);
    juce::AudioBuffer<float> buffer(6, 512);
    juce::MidiBuffer midi;
    // Passes once the main processor pointer has changed and the new chain has faded in.
    EXPECT_TRUE(kelvane::test::pumpUntil(
        [&]
        {
            processor->processBlock(buffer, midi);
            return processor->getGracefulMainProcessor().getMainProcessor() != chain
                   && !processor->getGracefulMainProcessor().isSilent();
        }));
}

// ---------------------------------------------------------------------------

TEST(HostStateTest, AFreshStereoInstanceSavesItsParametersAndPluginState)
{
    Processor processor;
    const auto state = savedState(processor);
    // The root holds the version as a property and has two children: parameters first, then the
    // plugin state.
    ASSERT_TRUE(state.hasType(stateType));
    EXPECT_EQ(state[IDs::pluginVersion].toString(), "1.14.5");
    ASSERT_EQ(state.getNumChildren(), 2);

    const auto parameters = state.getChild(0);
    ASSERT_TRUE(parameters.hasType(IDs::parameters));
    ASSERT_EQ(parameters.getNumChildren(), 4);
    // Values in the parameters' own units, not normalised; for example, the low pass defaults to
    // 22000.
    const std::pair<const char*, double> defaults[] = {
        {"Ambience Gain", 0.0}, {"Ambience Low Pass", 22000.0}, {"Ambience Delay", 0.0}, {"Output Gain", 0.0}};
    for (const auto& [id, value] : defaults)
    {
        // Each parameter is found by its id property. The ids used here equal the names the
        // construction test checks.
        const auto param = parameters.getChildWithProperty("id", id);
        ASSERT_TRUE(param.isValid()) << id;
        EXPECT_DOUBLE_EQ(static_cast<double>(param["value"]), value) << id;
    }

    const auto plugin = state.getChild(1);
    ASSERT_TRUE(plugin.hasType(IDs::pluginState));
    const auto channels = plugin.getChildWithName(IDs::channelList);
    ASSERT_EQ(channels.getNumChildren(), 2);
    for (const auto& channel : channels)
        EXPECT_FALSE(static_cast<bool>(channel[IDs::isLFE]));
    // The last child of the plugin state is a parameters node with no children and no properties.
    const auto emptyParameters = plugin.getChild(plugin.getNumChildren() - 1);
    EXPECT_TRUE(emptyParameters.hasType(IDs::parameters));
    EXPECT_EQ(emptyParameters.getNumChildren() + emptyParameters.getNumProperties(), 0);
}

TEST(HostStateTest, RestoreKeepsTheLiveChannelCount)
{
    struct Case
    {
        Set sourceSet, targetSet;
    };
    // Restores 5.1 into stereo and stereo into 5.1, so the target has fewer channels in one case
    // and more in the other.
    const Case cases[] = {{Set::create5point1(), Set::stereo()}, {Set::stereo(), Set::create5point1()}};

    // Each case runs twice, once restored on the calling thread and once on a joined worker
    // thread.
    for (const bool fromAnotherThread : {false, true})
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.sourceSet.getDescription() + " into " + c.targetSet.getDescription() +
                         (fromAnotherThread ? ", restored on another thread" : ""));
            Processor source;
            ASSERT_TRUE(source.setBusesLayout(layoutOf(c.sourceSet)));
            auto& sourceList = *source.getPluginState().channelList();
            // The source marks channel 1 as LFE and sets the delay to 0.75, so both channel data
            // and a parameter can be traced through the restore.
            sourceList[1]->setIsLFE(true);
            source.getParameters()[2]->setValueNotifyingHost(0.75f);
            juce::MemoryBlock block;
            source.getStateInformation(block);

            Processor target;
            ASSERT_TRUE(target.setBusesLayout(layoutOf(c.targetSet)));
            auto& targetList = *target.getPluginState().channelList();
            // The target's count is taken before the restore; it must not change.
            const int count = targetList.size();
            if (fromAnotherThread)
            {
                // Joined before continuing, so the restore call has returned before anything is
                // checked.
                std::thread([&] { restore(target, block); }).join();

                // Answered before the message thread's turn as it will stand after it.
                juce::MemoryBlock answered, applied;
                target.getStateInformation(answered);
                kelvane::test::pumpPending();
                target.getStateInformation(applied);
                EXPECT_EQ(answered, applied);
            }
            else
            {
                restore(target, block);
            }

            ASSERT_EQ(targetList.size(), count);
            // Stored entries cover the first min(count, source size) positions. 5.1 into stereo
            // keeps 2 of 2. Stereo into 5.1 keeps 2 and leaves positions 2 to 5 with new ids and
            // no LFE mark.
            const int kept = std::min(count, sourceList.size());
            for (int i = 0; i < count; ++i)
            {
                if (i < kept)
                {
                    EXPECT_EQ(targetList[i]->id(), sourceList[i]->id()) << i;
                    EXPECT_EQ(targetList[i]->isLFE(), sourceList[i]->isLFE()) << i;
                }
                else
                {
                    EXPECT_FALSE(targetList[i]->isLFE()) << i;
                    EXPECT_FALSE(idsOf(sourceList).contains(targetList[i]->id().toString()))
                        << "fresh id at " << i;
                }
            }
            // The parameter is restored whatever the channel counts are.
            EXPECT_FLOAT_EQ(target.getParameters()[2]->getValue(), 0.75f);
        }
}

// What a host sees right after a restore, whichever thread it restores on and
// whatever it does next: the restored state, or after destruction nothing.
enum class CallingThread
{
    // The thread that makes the restore call.
    message,
    other,
};

// What the host does right after a restore.
enum class NextStep
{
    readParameters,
    saveOnTheMessageThread,
    saveOnAnotherThread,
    restoreAgainOnTheMessageThread,
    restoreAgainOnAnotherThread,
    destroy,
};

// The worker thread is joined before returning, so its lambda's references stay valid and the
// restore has returned by the time the caller goes on.
void restoreOn(CallingThread thread, Processor& processor, const juce::MemoryBlock& block)
{
    if (thread == CallingThread::message)
        restore(processor, block);
    else
        std::thread([&] { restore(processor, block); }).join();
}

// What a saved state holds, as the host would compare it.
struct HostState
{
    std::vector<float> parameters; // normalised, in the processor's order
    bool linkBands = false;
    juce::StringArray channels; // id, then "/lfe" when marked

    // A fresh reference Processor supplies the order and ranges of the parameters. Each is looked
    // up by paramID in the tree's parameters child, and its plain value is converted to 0..1 so it
    // compares with getValue.
    static HostState of(const juce::ValueTree& state)
    {
        HostState result;
        const auto parameters = state.getChildWithName(IDs::parameters);
        Processor reference;
        for (auto* parameter : reference.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(parameter);
            const auto param = parameters.getChildWithProperty("id", ranged->paramID);
            result.parameters.push_back(ranged->convertTo0to1(static_cast<float>(param["value"])));
        }
        const auto plugin = state.getChildWithName(IDs::pluginState);
        // The link flag stored on the plugin-state node.
        result.linkBands = plugin[IDs::linkBands];
        for (const auto& channel : plugin.getChildWithName(IDs::channelList))
            result.channels.add(channel[IDs::id].toString() +
                                (static_cast<bool>(channel[IDs::isLFE]) ? "/lfe" : ""));
        return result;
    }

    // The same values read from a live instance, for comparison with a saved tree.
    static HostState of(Processor& processor)
    {
        HostState result;
        for (auto* parameter : processor.getParameters())
            result.parameters.push_back(parameter->getValue());
        result.linkBands = processor.getPluginState().linkBands();
        auto& list = *processor.getPluginState().channelList();
        for (int i = 0; i < list.size(); ++i)
            result.channels.add(list[i]->id().toString() + (list[i]->isLFE() ? "/lfe" : ""));
        return result;
    }
};

// Parameters match within 1e-5 after the conversion to 0..1; the link flag and the channel strings
// must be equal exactly. The size check returns from this function only.
void expectSame(const HostState& actual, const HostState& expected, const std::string& where)
{
    ASSERT_EQ(actual.parameters.size(), expected.parameters.size()) << where;
    for (std::size_t i = 0; i < expected.parameters.size(); ++i)
        EXPECT_NEAR(actual.parameters[i], expected.parameters[i], 1.0e-5f) << where << ", parameter " << i;
    EXPECT_EQ(actual.linkBands, expected.linkBands) << where;
    EXPECT_EQ(actual.channels, expected.channels) << where;
}

// A stereo instance with its own parameter values, link flag and LFE mark.
juce::MemoryBlock stateWith(std::initializer_list<float> values, bool linkBands, int lfeChannel)
{
    // Sets the first values.size() parameters in order, the link flag, and one LFE mark. The
    // instance is stereo, so lfeChannel must be 0 or 1.
    Processor source;
    int index = 0;
    for (const auto value : values)
        source.getParameters()[index++]->setValueNotifyingHost(value);
    source.getPluginState().setLinkBands(linkBands);
    // channelList() gives a pointer, so the entry is reached through operator[] explicitly.
    source.getPluginState().channelList()->operator[](lfeChannel)->setIsLFE(true);
    juce::MemoryBlock block;
    source.getStateInformation(block);
    return block;
}

TEST(HostStateTest, ARestoreHasTakenEffectWhenTheCallReturns)
{
    // The two states differ in every parameter, in the link flag and in which channel carries the
    // LFE mark, so any mix of the two would show.
    const auto first = stateWith({0.9f, 0.2f, 0.75f, 0.3f}, true, 1);
    const auto second = stateWith({0.1f, 0.6f, 0.05f, 0.95f}, false, 0);
    // Expected values come from the saved trees themselves, through the same conversion used for
    // the actual values.
    const auto expectedFirst = HostState::of(juce::ValueTree::readFromData(first.getData(), first.getSize()));
    const auto expectedSecond =
        HostState::of(juce::ValueTree::readFromData(second.getData(), second.getSize()));

    // A fixed seed, so the random prefill is the same on every run.
    juce::Random random(77);
    for (const auto thread : {CallingThread::message, CallingThread::other})
    {
        for (const auto next : {NextStep::readParameters, NextStep::saveOnTheMessageThread,
                                NextStep::saveOnAnotherThread, NextStep::restoreAgainOnTheMessageThread,
                                NextStep::restoreAgainOnAnotherThread, NextStep::destroy})
        {
            const auto where =
                std::string(thread == CallingThread::message ? "message thread" : "other thread") +
                ", next step " + std::to_string(static_cast<int>(next));
            auto processor = std::make_unique<Processor>();
            // Lets messages queued by construction run before the prefill and the restore.
            kelvane::test::pumpPending();
            // As a validator does: random values first, so a restore that did nothing shows.
            for (auto* parameter : processor->getParameters())
                parameter->setValueNotifyingHost(random.nextFloat());

            // Every step starts from the first state restored on the chosen thread.
            restoreOn(thread, *processor, first);
            auto expected = expectedFirst;

            switch (next)
            {
            // Read straight after the restore returns, with no pump.
            case NextStep::readParameters:
                for (std::size_t i = 0; i < expected.parameters.size(); ++i)
                    EXPECT_NEAR(processor->getParameters()[static_cast<int>(i)]->getValue(),
                                expected.parameters[i], 1.0e-5f)
                        << where << ", parameter " << i;
                break;
            case NextStep::saveOnTheMessageThread:
            {
                juce::MemoryBlock saved;
                // Saved before the message thread has run. The later save after the pump must give
                // the same bytes.
                processor->getStateInformation(saved);
                expectSame(HostState::of(juce::ValueTree::readFromData(saved.getData(), saved.getSize())),
                           expected, where);

                // What was answered early is what the instance holds once the message thread has run.
                kelvane::test::pumpPending();
                juce::MemoryBlock later;
                processor->getStateInformation(later);
                EXPECT_EQ(later, saved) << where;
                break;
            }
            case NextStep::saveOnAnotherThread:
            {
                // Another thread's save waits for the message thread's turn, which the loop gives it.
                juce::MemoryBlock saved;
                std::atomic<bool> done{false};
                // The saving thread is started while this thread keeps pumping until done, then
                // joined.
                std::thread host(
                    [&]
                    {
                        processor->getStateInformation(saved);
                        done = true;
                    });
                EXPECT_TRUE(kelvane::test::pumpUntil([&] { return done.load(); })) << where;
                host.join();
                expectSame(HostState::of(juce::ValueTree::readFromData(saved.getData(), saved.getSize())),
                           expected, where);
                break;
            }
            case NextStep::restoreAgainOnTheMessageThread:
            case NextStep::restoreAgainOnAnotherThread:
            {
                // The last restore wins, even over one still queued for the message thread.
                restoreOn(next == NextStep::restoreAgainOnTheMessageThread ? CallingThread::message
                                                                           : CallingThread::other,
                          *processor, second);
                // The second state now wins, and the save is checked before any pump.
                expected = expectedSecond;
                expectSame(HostState::of(savedState(*processor)), expected,
                           where + ", before the message thread");
                break;
            }
            case NextStep::destroy:
                // The instance may still have messages queued when it is destroyed. The pump
                // delivers them, and continue skips the final checks since nothing is left.
                processor.reset();
                kelvane::test::pumpPending();
                continue;
            }

            // After the message thread has run, both the live instance and a fresh save must
            // match.
            kelvane::test::pumpPending();
            expectSame(HostState::of(*processor), expected, where + ", the live instance");
            expectSame(HostState::of(savedState(*processor)), expected, where + ", saved at the end");
        }
    }
}

TEST(HostStateTest, DamagedOrForeignBytesChangeNothing)
{
    Processor processor;
    // Gives the instance a known low pass of 0.25, which none of the bad inputs may change.
    processor.getParameters()[1]->setValueNotifyingHost(0.25f);
    const auto ids = idsOf(*processor.getPluginState().channelList());
    juce::MemoryBlock reference;
    processor.getStateInformation(reference);

    // A real state with a low pass of 0.9. Its instance is gone by the end of the scope.
    juce::MemoryBlock valid;
    {
        Processor other;
        other.getParameters()[1]->setValueNotifyingHost(0.9f);
        other.getStateInformation(valid);
    }

    juce::MemoryBlock foreign;
    {
        // Writes into foreign; the stream is flushed when it is destroyed at the end of the scope.
        juce::MemoryOutputStream stream(foreign, false);
        juce::ValueTree("SOMETHING_ELSE").writeToStream(stream);
    }
    // 8 MiB of random bytes, far larger than a saved state.
    juce::MemoryBlock huge(8 * 1024 * 1024);
    juce::Random(11).fillBitsRandomly(huge.getData(), huge.getSize());

    // Empty, foreign and huge first, then 600 more: 300 noise blocks of up to 599 bytes and 300
    // prefixes of the valid state. nextInt(size) yields at most size - 1, so no prefix is
    // complete.
    std::vector<juce::MemoryBlock> inputs{{}, foreign, huge};
    juce::Random random(1234);
    for (int i = 0; i < 300; ++i)
    {
        juce::MemoryBlock noise(static_cast<size_t>(random.nextInt(600)));
        random.fillBitsRandomly(noise.getData(), noise.getSize());
        inputs.push_back(noise);
        // Cut-off states: a prefix of a real one.
        inputs.emplace_back(valid.getData(), static_cast<size_t>(random.nextInt(static_cast<int>(valid.getSize()))));
    }

    for (const auto& bytes : inputs)
        restore(processor, bytes);
    // A null pointer with size 0 must also leave the state alone.
    processor.setStateInformation(nullptr, 0);
    kelvane::test::pumpPending();

    juce::MemoryBlock after;
    processor.getStateInformation(after);
    // Compared byte for byte with the save taken before any bad input.
    EXPECT_EQ(after, reference) << "no damaged input changed the state";
    EXPECT_EQ(idsOf(*processor.getPluginState().channelList()), ids);

    // Bit flips of a real state may decode to a different but valid state:
    // whatever they do, nothing breaks and the next valid restore works.
    for (int i = 0; i < 300; ++i)
    {
        juce::MemoryBlock flipped(valid);
        for (int flips = 0; flips < 1 + random.nextInt(4); ++flips)
            static_cast<uint8_t*>(flipped.getData())[random.nextInt(static_cast<int>(flipped.getSize()))] ^=
                static_cast<uint8_t>(1 << random.nextInt(8));
        restore(processor, flipped);
    }
    kelvane::test::pumpPending();
    // A complete valid state after all the flips must still restore fully.
    restore(processor, valid);
    kelvane::test::pumpPending();
    EXPECT_NEAR(processor.getParameters()[1]->getValue(), 0.9f, 1.0e-6f);
    EXPECT_EQ(processor.getPluginState().channelList()->size(), 2);
}

} // namespace

namespace kelvane
{
// Names in failure messages.
void PrintTo(SavedStateVerdict verdict, std::ostream* out)
{
    // gtest finds this PrintTo through argument-dependent lookup when it prints a verdict. It
    // indexes by the enumerator's integer value, so the names follow the enumerators' order.
    const char* names[] = {"state", "empty", "notAState", "damaged"};
    *out << names[static_cast<int>(verdict)];
}
} // namespace kelvane

namespace
{

// What a caller is told of bytes offered as a state (the Standalone's Load
// tells the user) is what the restore does with them: it takes exactly what is
// called its state, and leaves the instance as it is otherwise.
TEST(HostStateTest, TheVerdictOnSavedBytesIsWhatTheRestoreDoes)
{
    using Verdict = kelvane::SavedStateVerdict;
    juce::MemoryBlock valid;
    {
        Processor other;
        other.getParameters()[1]->setValueNotifyingHost(0.9f);
        other.getStateInformation(valid);
    }
    // Copies raw bytes into a block.
    const auto bytes = [](const void* data, size_t size) { return juce::MemoryBlock(data, size); };
    // Serialises a tree into a block, flushing before the block is returned.
    const auto treeOf = [](const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream(block, false);
        tree.writeToStream(stream);
        stream.flush();
        return block;
    };
    juce::MemoryBlock noise(300);
    juce::Random(57).fillBitsRandomly(noise.getData(), noise.getSize());
    // The valid state with one extra zero byte after it.
    juce::MemoryBlock longer(valid);
    longer.append("\0", 1);
    juce::MemoryBlock flipped(valid);
    // The count of the root's properties, past its type: the tree no longer ends where the bytes do.
    static_cast<uint8_t*>(flipped.getData())[7] ^= 0x40;

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        Verdict verdict;
    };
    // Each case pairs bytes with the verdict checkSavedState must give. "STATE" with size 6
    // includes the string's terminating zero and counts as damaged; with size 5 it is not a state
    // at all.
    const Case cases[] = {
        {"a saved state", valid, Verdict::state},
        {"nothing", {}, Verdict::empty},
        {"300 random bytes", noise, Verdict::notAState},
        {"a text", bytes("<?xml version=\"1.0\"?>", 21), Verdict::notAState},
        {"another tree", treeOf(juce::ValueTree("SOMETHING_ELSE")), Verdict::notAState},
        {"the parameters alone", treeOf(juce::ValueTree::readFromData(valid.getData(), valid.getSize())
                                            .getChildWithName(IDs::parameters)
                                            .createCopy()),
         Verdict::notAState},
        {"the type's name alone", bytes("STATE", 6), Verdict::damaged},
        {"the type's name, cut", bytes("STATE", 5), Verdict::notAState},
        {"a state cut in half", bytes(valid.getData(), valid.getSize() / 2), Verdict::damaged},
        {"a state cut by one byte", bytes(valid.getData(), valid.getSize() - 1), Verdict::damaged},
        {"a state and a byte more", longer, Verdict::damaged},
        {"a state with a count changed", flipped, Verdict::damaged},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kelvane::checkSavedState(c.bytes.getData(), c.bytes.getSize()), c.verdict);

        // Each case starts from a fresh instance at 0.25 and pumps after the restore. Only the
        // state verdict may change the value to 0.9.
        Processor processor;
        processor.getParameters()[1]->setValueNotifyingHost(0.25f);
        restore(processor, c.bytes);
        kelvane::test::pumpPending();
        EXPECT_NEAR(processor.getParameters()[1]->getValue(), c.verdict == Verdict::state ? 0.9f : 0.25f, 1.0e-6f);
    }
    // A null pointer counts as empty even with a non-zero size.
    EXPECT_EQ(kelvane::checkSavedState(nullptr, 10), Verdict::empty);
}

// The queued messages find the instance gone: a message that reached it would
// touch freed memory, which the sanitizer build reports.
TEST(HostStateTest, TeardownWithARestoreAndARenewalQueuedTouchesNoFreedInstanceUnderTheSanitizer)
{
    // A stereo source whose ids the 5.1 instance below does not have.
    Processor source;
    juce::MemoryBlock block;
    source.getStateInformation(block);
    const auto sourceIds = idsOf(*source.getPluginState().channelList());
    {
        Processor processor;
        // Set to 5.1 so the instance's own list differs from the restored stereo channels.
        processor.setBusesLayout(layoutOf(Set::create5point1()));
        // From another thread, so the plug-in state waits for the message thread.
        std::thread([&] { restore(processor, block); }).join();

        // Both are still queued as the instance goes: it has no chain yet, and
        // it answers with the restored channels while its own list keeps the layout's.
        EXPECT_EQ(processor.getMainProcessor(), nullptr);
        // The instance's list still has the layout's six channels, and none of them carries the
        // source's first id.
        EXPECT_EQ(idsOf(*processor.getPluginState().channelList()).size(), 6);
        EXPECT_FALSE(idsOf(*processor.getPluginState().channelList()).contains(sourceIds[0]));
        // Yet a save already reports the restored channels, beginning with the source's first id.
        EXPECT_EQ(HostState::of(savedState(processor)).channels[0], sourceIds[0]);
    }
    // Runs the queued restore and renewal after the instance has been destroyed.
    kelvane::test::pumpPending();
}

// ---------------------------------------------------------------------------

TEST(PluginProcessorAudioTest, OddInputNeverLeavesTheClipRange)
{
    struct Case
    {
        Set set;
        double rate;
        int prepared, blockSize;
    };
    // Sample rates from 8 kHz to 384 kHz. Several cases send blocks larger or smaller than the
    // prepared size: 32 prepared with 4096 sent, 512 with 60000, 256 with 1.
    const Case cases[] = {
        {Set::stereo(), 8000.0, 64, 64},       {Set::stereo(), 384000.0, 512, 512},
        {Set::stereo(), 44100.0, 32, 4096},    {Set::stereo(), 48000.0, 512, 60000},
        {Set::create5point1(), 96000.0, 256, 1}, {Set::discreteChannels(16), 48000.0, 128, 128},
    };
    // NaN, both infinities, huge values of both signs and one ordinary value.
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 0.5f};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.set.getDescription() + " at " + juce::String(c.rate) + " Hz, block " +
                     juce::String(c.blockSize));
        // Prepared with the case's prepared size; the blocks below use blockSize.
        auto processor = readyProcessor(c.set, c.rate, c.prepared);
        juce::AudioBuffer<float> buffer(c.set.size(), c.blockSize);
        juce::MidiBuffer midi;
        for (int round = 0; round < 8; ++round)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample(ch, i, odd[static_cast<size_t>(i + ch + round) % std::size(odd)]);
            processor->processBlock(buffer, midi);
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    ASSERT_LE(std::abs(buffer.getSample(ch, i)), 2.0f) << "channel " << ch << " sample " << i;
        }

        // Bad samples leave no trace: ordinary audio comes through again.
        bool audible = false;
        // Up to 200 blocks of a 0.5-amplitude sine, stopping at the first block whose channel-0
        // RMS is above 0.01. A clean sine of this size has an RMS near 0.35.
        for (int round = 0; round < 200 && !audible; ++round)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample(ch, i, 0.5f * std::sin(0.01f * static_cast<float>(i + round * c.blockSize)));
            processor->processBlock(buffer, midi);
            audible = buffer.getRMSLevel(0, 0, buffer.getNumSamples()) > 0.01f;
        }
        EXPECT_TRUE(audible);
    }
}

TEST(PluginProcessorAudioTest, ProcessingNeitherAllocatesNorLocksThroughLayoutChangesAndRenewals)
{
    // Prepared for 256-sample blocks, the size every block here uses.
    auto processor = readyProcessor(Set::stereo(), 48000.0, 256);
    juce::MidiBuffer midi;
    // By position: 2 is the delay and 3 the output gain, as the construction test orders them.
    auto* delay = processor->getParameters()[2];
    auto* gain = processor->getParameters()[3];

    int allocations = 0, locks = 0;
    const auto runBlocks = [&](int channels, int count)
    {
        juce::AudioBuffer<float> buffer(channels, 256);
        for (int b = 0; b < count; ++b)
        {
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample(ch, i, 0.3f * std::sin(0.05f * static_cast<float>(i + b * 256 + ch)));
            // Parameters change on every block: the delay cycles 0, 0.1 up to 0.9, and the gain 0
            // to 6/7.
            delay->setValueNotifyingHost(static_cast<float>(b % 10) / 10.0f);
            gain->setValueNotifyingHost(static_cast<float>(b % 7) / 7.0f);
            {
                // The guard counts allocations and lock attempts only while processBlock runs.
                // Setting parameters and pumping happen outside it.
                kelvane::test::RealtimeGuard guard;
                processor->processBlock(buffer, midi);
                allocations += guard.allocations();
                locks += guard.lockAttempts();
            }
            // Lets the message thread run between blocks, where new chains are built.
            kelvane::test::pumpFor(1ms);
        }
    };

    // Fifty stereo blocks, then 5.1, 7.1.4 and back to stereo. Each layout change happens between
    // releaseResources and prepareToPlay, outside the guard.
    runBlocks(2, 50);
    for (const auto& set : {Set::create5point1(), Set::create7point1point4(), Set::stereo()})
    {
        processor->releaseResources();
        ASSERT_TRUE(processor->setBusesLayout(layoutOf(set)));
        processor->prepareToPlay(48000.0, 256);
        runBlocks(set.size(), 80);
    }
    // Totals across all four layouts, including the blocks after each chain renewal.
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(locks, 0);
}

} // namespace
