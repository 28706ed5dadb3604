/*
 * Tests how wrappers learn that the JUCE objects they wrap have been destroyed. It covers the
 * bridging destruction listener, WrapperLiveness watching a DestructionBroadcaster, listener
 * registration and removal across threads, and the neutral answers that processor, parameter,
 * group and list wrappers give once their processor is gone. A wrapper registers a destruction
 * listener when it is made. Releasing it removes that listener at once on the message thread or
 * under its lock, and otherwise later on the message thread. Several tests rely on the broadcaster
 * telling the last-registered listener first.
 */
#include "BridgeTestProcessor.h"

#include "JUCEWrappers/BridgingDestructionListenerWrapper.h"
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/JuceAudioParameterFloatWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorParameterGroupWrapper.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceDestructionBroadcasterWrapper.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterArray.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroup.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterGroupArray.h"
#include "JUCEWrappers/Protocols/ObjCAudioProcessorParameterListener.h"
#include "JUCEWrappers/Protocols/ObjCDestructionListener.h"
#include "JUCEWrappers/Protocols/ObjCStringArray.h"
#include "JUCEWrappers/WrapperLiveness.h"
#include "Platform/juce/DestructionBroadcastingChangeBroadcaster.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvane
{
namespace
{

// One factory instance serves every test in this file.
const auto& factory = JUCEWrappersObjC_ObjectFactory::instance();

TEST(BridgingDestructionListenerWrapperTest, CallsItsClosureWhenTheBroadcasterGoes)
{
    auto listener = factory.makeObjCDestructionListener();
    int calls = 0;
    listener->setCallback([&calls] { ++calls; });

    {
        juce::DestructionBroadcaster broadcaster;
        auto wrapper = JuceDestructionBroadcasterWrapper::create(&broadcaster);
        wrapper->addDestructionListener(listener);
        // A second add of the same listener leaves one registration, so the broadcast calls it
        // once.
        wrapper->addDestructionListener(listener); // no duplicate
        EXPECT_EQ(calls, 0);
    }
    // Leaving the block destroyed the broadcaster, which ran the closure.
    EXPECT_EQ(calls, 1);
}

TEST(BridgingDestructionListenerWrapperTest, WithoutAClosureNothingHappens)
{
    // Made directly, with no closure set.
    auto listener = BridgingDestructionListenerWrapper::create();
    int toldFirst = 0;
    auto first = factory.makeObjCDestructionListener();
    first->setCallback([&toldFirst] { ++toldFirst; });

    {
        juce::DestructionBroadcaster broadcaster;
        auto wrapper = JuceDestructionBroadcasterWrapper::create(&broadcaster);
        wrapper->addDestructionListener(first);
        // Registered straight on the broadcaster after the first listener, so it is told before
        // it.
        broadcaster.addDestructionListener(listener->getInternalPtr());

        // Calling a closure-less callback does nothing, and its registration stays.
        listener->getInternalPtr()->callback();
        EXPECT_TRUE(broadcaster.hasDestructionListener(listener->getInternalPtr()));
        EXPECT_EQ(toldFirst, 0);
    }

    // Told first (last registered), the closure-less listener let the broadcast go on.
    EXPECT_EQ(toldFirst, 1);
}

TEST(WrapperLivenessTest, ReleasedBeforeTheBroadcasterLeavesItsListAsItWas)
{
    juce::DestructionBroadcastingChangeBroadcaster channel;
    {
        WrapperLiveness liveness(&channel);
        EXPECT_TRUE(liveness.isAvailable());
        // The watcher holds one registration while the broadcaster lives.
        EXPECT_EQ(channel.getNumDestructionListeners(), 1);
    }
    // Its destructor removed the registration again.
    EXPECT_EQ(channel.getNumDestructionListeners(), 0);
}

TEST(WrapperLivenessTest, TheBroadcastOrphansEveryWatcher)
{
    auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
    WrapperLiveness first(broadcaster.get());
    WrapperLiveness second(broadcaster.get());

    // One broadcast marks both watchers unavailable and clears their broadcaster pointers.
    broadcaster.reset();

    EXPECT_FALSE(first.isAvailable());
    EXPECT_FALSE(second.isAvailable());
    EXPECT_EQ(first.getBroadcaster(), nullptr);
}

TEST(WrapperLivenessTest, NothingToWatchCountsAsAlive)
{
    // With no broadcaster there is nothing to lose, so it reports available.
    WrapperLiveness liveness(nullptr);
    EXPECT_TRUE(liveness.isAvailable());
    EXPECT_EQ(liveness.getBroadcaster(), nullptr);
}

// A watcher released while the broadcast runs takes its listener out of the
// list before the broadcast reaches it, and the broadcast goes on to the end.
TEST(WrapperLivenessTest, AWrapperReleasedDuringTheBroadcastLeavesTheListAndTheRestAreTold)
{
    auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
    // Registered first, so it is told last, which makes it the check that the broadcast reached
    // the end.
    WrapperLiveness toldLast(broadcaster.get()); // registered first
    auto watcher = JuceDestructionBroadcasterWrapper::create(broadcaster.get());

    // Told before the watcher's own listener (last registered first), this
    // listener releases the watcher while the broadcast is running.
    auto* const going = broadcaster.get();
    // Added through the watcher last, so it is told first.
    auto listener = factory.makeObjCDestructionListener();
    listener->setCallback(
        [&]
        {
            watcher.reset();
            EXPECT_EQ(going->getNumDestructionListeners(), 2)
                << "the released watcher's listener is still registered";
        });
    watcher->addDestructionListener(listener);
    // Three registrations: toldLast, the watcher's own and the bridged listener.
    ASSERT_EQ(broadcaster->getNumDestructionListeners(), 3);

    broadcaster.reset();
    // The closure ran and released the watcher.
    EXPECT_EQ(watcher, nullptr);
    EXPECT_FALSE(toldLast.isAvailable()) << "the broadcast stopped at the released listener";
}

TEST(WrapperLivenessTest, RemoveOperationsOfAnOrphanDoNothing)
{
    auto listener = factory.makeObjCDestructionListener();
    auto broadcaster = std::make_unique<juce::DestructionBroadcaster>();
    auto wrapper = JuceDestructionBroadcasterWrapper::create(broadcaster.get());

    // From here on the wrapper is an orphan of a destroyed broadcaster.
    broadcaster.reset();

    EXPECT_FALSE(wrapper->isInternalAvailable());
    wrapper->removeDestructionListener(listener);
    wrapper->addDestructionListener(listener);
    // Adding, removing and releasing on an orphan must not reach the freed broadcaster.
    wrapper.reset(); // releasing an orphan touches nothing of the engine
}

TEST(WrapperLivenessTest, RemovingADestructionListenerActsWhicheverThreadCallsIt)
{
    // Runs the same removal from each kind of calling thread; the scoped trace names which one
    // failed.
    for (const auto caller : test::allCallers)
    {
        SCOPED_TRACE(test::describe(caller));
        juce::DestructionBroadcaster broadcaster;
        auto wrapper = JuceDestructionBroadcasterWrapper::create(&broadcaster);
        auto listener = factory.makeObjCDestructionListener();
        wrapper->addDestructionListener(listener);
        // The wrapper's own registration plus the bridged listener.
        ASSERT_EQ(broadcaster.getNumDestructionListeners(), 2);

        test::callFrom(caller, [&] { wrapper->removeDestructionListener(listener); });
        // The count drops at once, whichever thread made the call.
        EXPECT_EQ(broadcaster.getNumDestructionListeners(), 1);
    }
}

TEST(WrapperLivenessTest, AWrapperReleasedUnderTheMessageThreadLockIsFreedAtOnce)
{
    juce::DestructionBroadcaster broadcaster;
    auto wrapper = JuceDestructionBroadcasterWrapper::create(&broadcaster);
    // Only the wrapper's own registration.
    ASSERT_EQ(broadcaster.getNumDestructionListeners(), 1);

    // As a plug-in client deletes the window on the host's thread.
    test::callFrom(test::Caller::lockHolder, [&] { wrapper.reset(); });
    EXPECT_EQ(broadcaster.getNumDestructionListeners(), 0);
}

TEST(WrapperLivenessTest, AWrapperReleasedOnAnotherThreadIsFreedOnTheMessageThread)
{
    juce::DestructionBroadcaster broadcaster;
    auto wrapper = JuceDestructionBroadcasterWrapper::create(&broadcaster);
    ASSERT_EQ(broadcaster.getNumDestructionListeners(), 1);

    // Moved into the thread, so the last reference dies there.
    std::thread([released = std::move(wrapper)]() mutable { released.reset(); }).join();

    // Its registration is removed on the message thread, not on the releasing one.
    EXPECT_EQ(broadcaster.getNumDestructionListeners(), 1);
    // Running the deferred work on the message thread removes the registration.
    test::pumpPending();
    EXPECT_EQ(broadcaster.getNumDestructionListeners(), 0);
}

// Every wrapper the interface can reach from a processor, made while it lives.
struct ProcessorWrappers
{
    // Order matters: each wrapper is taken from the one before it, ending with level as the float
    // form of the first parameter and one spare listener.
    explicit ProcessorWrappers(test::BridgeTestProcessor& processor)
    {
        processorWrapper = JuceAudioProcessorWrapper::create(&processor);
        parameters = processorWrapper->getParameters();
        firstParameter = parameters->at(0);
        tree = processorWrapper->getParameterTree();
        subgroups = tree->getSubgroups(true);
        mixing = subgroups->at(0);
        mixParameters = mixing->getParameters(true);
        level = factory.makeObjCAudioParameterFloat(firstParameter);
        listener = factory.makeObjCAudioProcessorParameterListener();
    }

    std::shared_ptr<JuceAudioProcessorWrapper> processorWrapper;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> parameters, mixParameters;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter> firstParameter;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> tree, mixing;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroupArray> subgroups;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioParameterFloat> level;
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterListener> listener;
};

TEST(WrapperLifetimeTest, WrappersReleasedFirstLeaveNoRegistrationBehind)
{
    test::BridgeTestProcessor processor;
    {
        ProcessorWrappers wrappers(processor);
        wrappers.level->addListener(wrappers.listener);
        // While the wrappers live, both the processor and level hold registrations.
        EXPECT_GT(processor.getNumDestructionListeners(), 0);
        EXPECT_GT(processor.level->getNumDestructionListeners(), 0);
        // Removed before leaving the block, so the checks below see only what the wrappers' own
        // release leaves behind.
        wrappers.level->removeListener(wrappers.listener);
    }
    // Releasing every wrapper removed every registration on the processor and its parameters.
    EXPECT_EQ(processor.getNumDestructionListeners(), 0);
    EXPECT_EQ(processor.level->getNumDestructionListeners(), 0);
    EXPECT_EQ(processor.mix->getNumDestructionListeners(), 0);
}

TEST(WrapperLifetimeTest, WrappersOutlivingTheProcessorAnswerNeutrally)
{
    auto processor = std::make_unique<test::BridgeTestProcessor>();
    ProcessorWrappers wrappers(*processor);
    ASSERT_NE(wrappers.level, nullptr);
    // While alive, level reads its default 2.
    ASSERT_FLOAT_EQ(wrappers.level->get(), 2.0f);

    processor.reset();

    // Once the processor is gone, its wrapper answers zeros, an empty list and an empty tree.
    EXPECT_EQ(wrappers.processorWrapper->getSampleRate(), 0.0);
    EXPECT_EQ(wrappers.processorWrapper->getBlockSize(), 0);
    EXPECT_EQ(wrappers.processorWrapper->getParameters()->size(), 0);
    EXPECT_EQ(wrappers.processorWrapper->getParameterTree()->getName(), "");

    // Lists copied while the processor lived still know their size, but hand out nothing.
    EXPECT_EQ(wrappers.parameters->size(), 4);
    EXPECT_EQ(wrappers.parameters->at(0), nullptr);
    EXPECT_EQ(wrappers.subgroups->at(0), nullptr);
    EXPECT_EQ(wrappers.mixParameters->at(0), nullptr);
    EXPECT_EQ(wrappers.tree->getID(), "");
    EXPECT_EQ(wrappers.mixing->getParameters(false)->size(), 0);
    EXPECT_EQ(wrappers.mixing->getSubgroups(true)->size(), 0);
    EXPECT_EQ(wrappers.mixing->getGroupsForParameter(wrappers.firstParameter)->size(), 0);
    EXPECT_EQ(wrappers.mixing->getParent()->getName(), "");

    // The plain and float wrappers of the same parameter both give neutral answers, and their
    // setters, gestures and listener calls do nothing.
    for (auto& parameter : {wrappers.firstParameter,
                            std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameter>(wrappers.level)})
    {
        EXPECT_EQ(parameter->getValue(), 0.0f);
        EXPECT_EQ(parameter->getDefaultValue(), 0.0f);
        EXPECT_EQ(parameter->getName(100), "");
        EXPECT_EQ(parameter->getLabel(), "");
        EXPECT_EQ(parameter->getNumSteps(), 0);
        EXPECT_FALSE(parameter->isDiscrete());
        EXPECT_FALSE(parameter->isBoolean());
        EXPECT_EQ(parameter->getText(0.5f, 10), "");
        EXPECT_EQ(parameter->getValueForText("1"), 0.0f);
        EXPECT_EQ(parameter->getParameterIndex(), 0);
        EXPECT_EQ(parameter->getCurrentValueAsText(), "");
        EXPECT_EQ(parameter->getAllValueStrings()->size(), 0);
        parameter->setValueNotifyingHost(0.5f);
        parameter->beginChangeGesture();
        parameter->endChangeGesture();
        parameter->addListener(wrappers.listener);
        parameter->removeListener(wrappers.listener);
    }
    EXPECT_EQ(wrappers.level->get(), 0.0f);
    wrappers.level->set(3.0f);
    // No float form can be made for a parameter that is gone.
    EXPECT_EQ(factory.makeObjCAudioParameterFloat(wrappers.firstParameter), nullptr);
}

// A processor whose parameter does not broadcast its own destruction.
struct PlainParameterProcessor : ProcessorBase
{
    PlainParameterProcessor()
    {
        // addParameter gives the processor ownership; the raw pointer is kept for tests only.
        plain = new juce::AudioParameterFloat(juce::ParameterID("plain", 1), "Plain", 0.0f, 1.0f, 0.25f);
        addParameter(plain);
    }

    juce::AudioParameterFloat* plain = nullptr;
};

TEST(WrapperLifetimeTest, AParameterThatCannotBeWatchedIsWatchedThroughItsProcessor)
{
    auto processor = std::make_unique<PlainParameterProcessor>();
    // The processor wrapper is a temporary, released at the end of this statement, while the
    // parameter wrapper stays usable.
    auto parameter = JuceAudioProcessorWrapper::create(processor.get())->getParameters()->at(0);
    ASSERT_NE(parameter, nullptr);
    EXPECT_FLOAT_EQ(parameter->getValue(), 0.25f);

    processor.reset();

    // Watched through the processor, the parameter wrapper answers neutrally once the processor is
    // destroyed.
    EXPECT_EQ(parameter->getValue(), 0.0f);
    EXPECT_EQ(parameter->getName(10), "");
}

TEST(WrapperLifetimeTest, AFloatWrapperOfAParameterThatCannotBeWatchedIsWatchedThroughItsProcessor)
{
    auto processor = std::make_unique<PlainParameterProcessor>();
    auto parameter = JuceAudioProcessorWrapper::create(processor.get())->getParameters()->at(0);
    auto floatParameter = factory.makeObjCAudioParameterFloat(parameter);
    ASSERT_NE(floatParameter, nullptr);
    EXPECT_FLOAT_EQ(floatParameter->get(), 0.25f);
    // With nothing to watch on the parameter itself, both wrappers register on the processor.
    EXPECT_EQ(processor->getNumDestructionListeners(), 2); // the parameter and the float wrapper

    processor.reset();

    EXPECT_EQ(floatParameter->get(), 0.0f);
    EXPECT_EQ(floatParameter->getName(10), "");
    // After the processor is gone, the set is dropped.
    floatParameter->set(0.5f); // reaches nothing
}

} // namespace
} // namespace kelvane
