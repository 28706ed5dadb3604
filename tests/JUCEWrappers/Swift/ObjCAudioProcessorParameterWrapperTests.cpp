/*
 * Tests the parameter wrappers in two settings. The first is a recording bridge parameter, which
 * shows exactly which bridge calls each wrapper operation makes and when. The second is the
 * framework wrappers over a real test processor, where host automation, gestures and ranged float
 * values travel through JUCE. In the recorded fixture, a wrapper adds the shared storing listener
 * when it is created and removes it when it is released. Tests there call the listener's stored
 * value closure by hand to imitate a notice. The live fixture removes its host recorder and drains
 * pending messages in its destructor, so notices posted during a test are delivered before the
 * processor goes.
 */
#include "FrameworkFactoryFixture.h"
#include "RecordingBridgeParameter.h"

#include "../BridgeTestProcessor.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioParameterFloatWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorParameterWrapper.h"
#include "JUCEWrappers/Swift/ObjCAudioProcessorWrapper.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace kelvane
{
namespace
{

using JUCEWrappersSwift::ObjCAudioParameterFloatWrapper;
using JUCEWrappersSwift::ObjCAudioProcessorParameterWrapper;

// Wrappers over a recording bridge parameter: which bridge calls each operation makes.
struct RecordedParameterTest : ::testing::Test
{
    // Handed to the wrapper through create, while the test keeps its own reference to set answers
    // and read the recorded calls afterwards.
    std::shared_ptr<test::RecordingBridgeParameter> bridge =
        std::make_shared<test::RecordingBridgeParameter>();
    // Keeps whatever closures the wrapper installs, so tests can call valueChanged directly
    // instead of waiting for a real notice.
    std::shared_ptr<test::StoringParameterListener> listener =
        std::make_shared<test::StoringParameterListener>();

    // Creating the wrapper already records an addListener call on the bridge, so tests that
    // compare call lists clear the log first.
    std::shared_ptr<ObjCAudioProcessorParameterWrapper> makeWrapper()
    {
        return ObjCAudioProcessorParameterWrapper::create(bridge, listener);
    }
};

// Each case compares the exact, ordered list of bridge calls, so any cached answer or extra lookup
// shows up as a mismatch.
TEST_F(RecordedParameterTest, EveryOperationIsOneBridgeCallAtTheMomentOfTheCall)
{
    // With a default of 0.75, the setValueToDefault case can check that the default read from the
    // bridge is what gets passed to setValueNotifyingHost.
    bridge->defaultValue = 0.75f;
    // Made once before the loop; its addListener record is wiped by the first clear.
    auto wrapper = makeWrapper();

    struct Case
    {
        const char* operation;
        std::function<void(ObjCAudioProcessorParameterWrapper&)> run;
        juce::StringArray calls;
    };
    // The expected strings carry the arguments: name() asks the bridge for at most 50 characters
    // and getText for 100, lengths the wrapper supplies itself.
    const std::vector<Case> cases = {
        {"parameterIndex", [](auto& w) { (void)w.parameterIndex(); }, {"getParameterIndex"}},
        {"defaultValue", [](auto& w) { (void)w.defaultValue(); }, {"getDefaultValue"}},
        {"currentValueAsText", [](auto& w) { (void)w.currentValueAsText(); }, {"getCurrentValueAsText"}},
        {"name", [](auto& w) { (void)w.name(); }, {"getName(50)"}},
        {"label", [](auto& w) { (void)w.label(); }, {"getLabel"}},
        {"beginChangeGesture", [](auto& w) { w.beginChangeGesture(); }, {"beginChangeGesture"}},
        {"endChangeGesture", [](auto& w) { w.endChangeGesture(); }, {"endChangeGesture"}},
        {"setValueNotifyingHost",
         [](auto& w) { w.setValueNotifyingHost(0.25f); },
         {"setValueNotifyingHost(0.25)"}},
        {"setValueToDefault",
         [](auto& w) { w.setValueToDefault(); },
         {"getDefaultValue", "setValueNotifyingHost(0.75)"}},
        {"normalizedValue", [](auto& w) { (void)w.normalizedValue(); }, {"getValue"}},
        {"numSteps", [](auto& w) { (void)w.numSteps(); }, {"getNumSteps"}},
        {"isDiscrete", [](auto& w) { (void)w.isDiscrete(); }, {"isDiscrete"}},
        {"isBoolean", [](auto& w) { (void)w.isBoolean(); }, {"isBoolean"}},
        {"getText", [](auto& w) { (void)w.getText(0.5f); }, {"getText(0.5, 100)"}},
        {"getValueForText", [](auto& w) { (void)w.getValueForText("-3 dB"); }, {"getValueForText(-3 dB)"}},
        {"allValueStrings", [](auto& w) { (void)w.allValueStrings(); }, {"getAllValueStrings"}},
    };

    for (const auto& c : cases)
    {
        // Cleared per case, so each expected list holds only that case's calls.
        bridge->calls.clear();
        c.run(*wrapper);
        // Streaming the operation name labels which case failed.
        EXPECT_EQ(bridge->calls, c.calls) << c.operation;
    }
}

// The answers change between the two rounds of reads; matching second answers prove the wrapper
// asks the bridge on every read.
TEST_F(RecordedParameterTest, ReadsGiveTheBridgesCurrentAnswersNotRememberedOnes)
{
    auto wrapper = makeWrapper();

    bridge->value = 0.25f;
    bridge->text = "first";
    bridge->strings = {"a", "b", "c"};
    EXPECT_EQ(wrapper->normalizedValue(), 0.25f);
    EXPECT_EQ(wrapper->currentValueAsText(), "first");
    EXPECT_EQ(wrapper->allValueStrings(), (std::vector<juce::String>{"a", "b", "c"}));

    bridge->value = 0.5f;
    bridge->text = "second";
    // An empty bridge list must come back as an empty vector.
    bridge->strings = {};
    EXPECT_EQ(wrapper->normalizedValue(), 0.5f);
    EXPECT_EQ(wrapper->currentValueAsText(), "second");
    EXPECT_TRUE(wrapper->allValueStrings().empty());
}

TEST_F(RecordedParameterTest, ListenerIsRegisteredForTheWrappersWholeLife)
{
    auto wrapper = makeWrapper();
    // Creation makes exactly one bridge call, and it registers the fixture's own listener.
    EXPECT_EQ(bridge->calls, juce::StringArray{"addListener"});
    ASSERT_EQ(bridge->listeners.size(), 1u);
    EXPECT_EQ(bridge->listeners.front(), listener);
    // The wrapper installs a value closure on the listener but leaves the gesture closure unset.
    EXPECT_NE(listener->valueChanged, nullptr);
    EXPECT_EQ(listener->gestureChanged, nullptr); // gestures are not observed

    bridge->calls.clear();
    // Dropping the only reference runs the wrapper's release, which removes that same listener
    // from the bridge.
    wrapper.reset();
    EXPECT_EQ(bridge->calls, juce::StringArray{"removeListener"});
    EXPECT_TRUE(bridge->listeners.empty());
}

TEST_F(RecordedParameterTest, AnnouncesAChangeOnlyForItsOwnIndex)
{
    bridge->index = 3;
    auto wrapper = makeWrapper();
    int announcements = 0;
    auto subscription = wrapper->objectWillChange.sink([&] { ++announcements; });

    // Pairs are (notified index, expected running total): 2, 4 and -3 differ from 3 and leave 0,
    // two notices for 3 raise it to 1 then 2, and 0 leaves it at 2.
    const std::pair<juce::int64, int> cases[] = {{2, 0}, {4, 0}, {-3, 0}, {3, 1}, {3, 2}, {0, 2}};
    for (const auto& [index, expectedTotal] : cases)
    {
        listener->valueChanged(index, 0.5f);
        EXPECT_EQ(announcements, expectedTotal) << "after a change of index " << index;
    }

    // The index is asked anew for each notice, not remembered.
    bridge->index = 4;
    // With the bridge now reporting 4, a notice for 4 matches and the total becomes 3.
    listener->valueChanged(4, 0.5f);
    EXPECT_EQ(announcements, 3);
}

TEST_F(RecordedParameterTest, ALateNoticeForAReleasedWrapperDoesNothing)
{
    auto wrapper = makeWrapper();
    // A copy of the installed closure imitates a notice already on its way when the wrapper goes.
    auto lateNotice = listener->valueChanged;
    wrapper.reset();

    bridge->calls.clear();
    // The closure has to notice the wrapper is gone before asking the bridge anything; an empty
    // log shows it did not even read the index.
    lateNotice(0, 0.5f);
    EXPECT_TRUE(bridge->calls.isEmpty()); // not even the index was asked
}

TEST_F(RecordedParameterTest, FloatFormIsMadeAnewForEveryAccess)
{
    int floatFormsMade = 0;
    // The factory counts the float forms it makes and checks that it receives the bridge itself.
    // The cast succeeds because the recording bridge also implements the float interface.
    auto wrapper = ObjCAudioParameterFloatWrapper::create(
        bridge,
        [&](std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> parameter)
        {
            ++floatFormsMade;
            EXPECT_EQ(parameter, bridge);
            return std::dynamic_pointer_cast<JUCEWrappersSwift::ObjCAudioParameterFloat>(parameter);
        },
        listener);

    bridge->value = 3.0f;
    // Each rangedValue read goes through a newly made float form and its get(), so the second read
    // sees 4 rather than a remembered 3.
    EXPECT_EQ(wrapper->rangedValue(), 3.0f);
    bridge->value = 4.0f;
    EXPECT_EQ(wrapper->rangedValue(), 4.0f);
    bridge->calls.clear();
    wrapper->setRangedValueNotifyingHost(-2.5f);

    // Two reads and one set make three float forms, and the set passes -2.5 to the bridge's set
    // unchanged.
    EXPECT_EQ(floatFormsMade, 3);
    EXPECT_EQ(bridge->calls, juce::StringArray{"set(-2.5)"});
}

// Against the framework wrappers over a real processor.
struct HostRecorder : juce::AudioProcessorListener
{
    // Records each value change and each gesture begin or end with its parameter index, so tests
    // see exactly what reached the host.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float value) override
    {
        values.emplace_back(index, value);
    }
    // Required override with nothing to record.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        gestures.push_back("begin " + juce::String(index));
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        gestures.push_back("end " + juce::String(index));
    }

    std::vector<std::pair<int, float>> values;
    std::vector<juce::String> gestures;
};

struct LiveParameterTest : test::FrameworkFactoryInstalled, ::testing::Test
{
    test::BridgeTestProcessor processor;
    // Declared after the processor, so it is built from it and destroyed before it.
    JUCEWrappersSwift::ObjCAudioProcessorWrapper<> processorWrapper{
        JuceAudioProcessorWrapper::create(&processor)};
    HostRecorder host;

    // Flat order: level 0, mix 1, mode 2, enabled 3.
    std::shared_ptr<ObjCAudioProcessorParameterWrapper> parameterAt(std::size_t index)
    {
        // The list is rebuilt on each call; at() throws for an index past the four parameters.
        return processorWrapper.processorParameters().at(index);
    }

    ~LiveParameterTest() override
    {
        // The host recorder is destroyed before the processor, so it is unregistered here, before
        // any member is destroyed.
        processor.removeListener(&host);
        test::pumpPending(); // posted notices of this test go before its processor
    }
};

TEST_F(LiveParameterTest, HostAutomationOfItsOwnParameterAloneIsAnnounced)
{
    auto mix = parameterAt(1);
    int announcements = 0;
    auto subscription = mix->objectWillChange.sink([&] { ++announcements; });

    // From the engine, as host automation arrives: notices come through the message thread.
    processor.level->setValueNotifyingHost(0.9f);
    // Both changes come from the engine side; the level change must not be announced by the mix
    // wrapper.
    processor.mix->setValueNotifyingHost(0.25f);
    // Nothing is announced synchronously, because notices are delivered on the message thread.
    EXPECT_EQ(announcements, 0);
    // Waits for the first announcement and then drains the rest, so a stray announcement caused by
    // the level change would raise the count to 2.
    ASSERT_TRUE(test::pumpUntil([&] { return announcements > 0; }));
    test::pumpPending();

    EXPECT_EQ(announcements, 1);
    EXPECT_FLOAT_EQ(mix->normalizedValue(), 0.25f);
    EXPECT_EQ(mix->currentValueAsText(), processor.mix->getCurrentValueAsText());
}

TEST_F(LiveParameterTest, GesturesAndTheDefaultReachTheHostExactlyOnce)
{
    // Moves mix away from its default so that resetting it has a visible effect. This happens
    // before the host is added, so the change is not recorded.
    processor.mix->setValueNotifyingHost(0.9f);
    auto mix = parameterAt(1);
    processor.addListener(&host);

    mix->beginChangeGesture();
    mix->setValueToDefault();
    mix->endChangeGesture();

    // Each gesture reaches the host once, tagged with mix's index 1.
    EXPECT_EQ(host.gestures, (std::vector<juce::String>{"begin 1", "end 1"}));
    ASSERT_EQ(host.values.size(), 1u);
    EXPECT_EQ(host.values.front().first, 1);
    // Mix spans -1 to 1, so its default 0 normalises to (0 - -1) / 2 = 0.5.
    EXPECT_FLOAT_EQ(host.values.front().second, 0.5f); // 0 in -1...1
    EXPECT_FLOAT_EQ(processor.mix->get(), 0.0f);
}

TEST_F(LiveParameterTest, ReleasedWrapperLeavesNoListenerBehind)
{
    auto mix = parameterAt(1);
    // The notice posted for this change is still queued when the wrapper is released.
    processor.mix->setValueNotifyingHost(0.25f); // its notice is still on its way
    mix.reset();

    // Delivering that queued notice must not touch the released wrapper.
    test::pumpPending();
    processor.mix->setValueNotifyingHost(0.75f); // would reach a freed listener if one were left
    test::pumpPending();
    // Normalised 0.75 over -1 to 1 is -1 + 0.75 × 2 = 0.5.
    EXPECT_FLOAT_EQ(processor.mix->get(), 0.5f); // 0.75 of -1...1
}

TEST_F(LiveParameterTest, FloatWrapperReadsAndSetsInTheParametersUnits)
{
    auto level = ObjCAudioParameterFloatWrapper::create(*parameterAt(0));
    processor.addListener(&host);

    // Ranged reads are in level's own units, starting from its default 2.
    EXPECT_FLOAT_EQ(level->rangedValue(), 2.0f);
    processor.level->setValueNotifyingHost(0.7f); // 7 in its units, set by the host
    EXPECT_FLOAT_EQ(level->rangedValue(), 7.0f);

    level->setRangedValueNotifyingHost(4.0f);
    EXPECT_FLOAT_EQ(processor.level->get(), 4.0f);
    // The host saw two changes: the direct 0.7 and the wrapper's 4.0, which arrives normalised as
    // 0.4.
    ASSERT_EQ(host.values.size(), 2u);
    EXPECT_FLOAT_EQ(host.values.back().second, 0.4f);

    level->setRangedValueNotifyingHost(40.0f); // limited to the range
    // 40 is out of range, so the stored value is the top of the range, 10.
    EXPECT_FLOAT_EQ(processor.level->get(), 10.0f);
}

TEST_F(LiveParameterTest, FloatWrapperMadeFromAPlainOneListensOnItsOwn)
{
    auto plain = parameterAt(1);
    auto mix = ObjCAudioParameterFloatWrapper::create(*plain);
    // The float wrapper shares the plain wrapper's parameter but has its own listener, so
    // releasing the plain one below leaves it still announcing.
    EXPECT_EQ(mix->internalAudioProcessorParameter(), plain->internalAudioProcessorParameter());
    EXPECT_NE(mix->paramListener(), plain->paramListener());
    plain.reset();

    int announcements = 0;
    auto subscription = mix->objectWillChange.sink([&] { ++announcements; });
    processor.mix->setValueNotifyingHost(1.0f);
    ASSERT_TRUE(test::pumpUntil([&] { return announcements == 1; }));
    // Normalised 1.0 is the top of mix's -1 to 1 range.
    EXPECT_FLOAT_EQ(mix->rangedValue(), 1.0f);
}

TEST_F(LiveParameterTest, FloatWrapperOverAParameterWithoutAFloatFormReadsZeroAndSetsNothing)
{
    auto mode = ObjCAudioParameterFloatWrapper::create(*parameterAt(2)); // a choice
    processor.addListener(&host);

    // A choice parameter has no float form, so the ranged read gives 0 and the ranged set reaches
    // neither the parameter nor the host.
    EXPECT_EQ(mode->rangedValue(), 0.0f);
    mode->setRangedValueNotifyingHost(1.0f);
    EXPECT_TRUE(host.values.empty());
    EXPECT_EQ(mode->currentValueAsText(), "Far"); // the plain operations still work
}

} // namespace
} // namespace kelvane
