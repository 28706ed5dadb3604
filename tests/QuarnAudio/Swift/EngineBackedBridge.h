/*
 * Test doubles that implement the bridge protocols over a real engine AudioTap and
 * SpectrumAnalyzer. EngineTapBridge passes each tap call on to the engine tap, answers with empty
 * values once its public `gone` flag is set, and counts listener additions and removals.
 * EngineAudioFactory makes EngineAnalyzerBridge and EngineAnalyzerListener objects; each analyser
 * bridge records in the factory's shared AnalyzerWatch how many exist and were made, and how many
 * were destroyed while feeding or off the message thread. Listeners are connected by downcasting
 * the protocol object to EngineAnalyzerListener, which is also an engine listener, and each engine
 * frame reaches the closure as a copy.
 */
#pragma once

#include "Engine/AudioTap.h"
#include "Engine/SpectrumAnalyzer.h"
#include "JUCEWrappers/BridgeObject.h"
#include "JUCEWrappers/BridgingChangeListenerWrapper.h"
#include "JUCEWrappers/JUCEWrappersObjC_ObjectFactory.h"
#include "JUCEWrappers/JuceAudioProcessorWrapper.h"
#include "JUCEWrappers/JuceAudioSampleBufferWrapper.h"
#include "JUCEWrappers/Protocols/ObjCUuid.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCAudioTap.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzer.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzerListener.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumData.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/QuarnAudioSwift_ObjCObjectFactory.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

// Small stand-ins for the bridge's tap and analyser objects, over the real engine
// tap and analyser: the interface-side wrappers see exactly the protocols, and
// the audio, the counts and the frames are the engine's own.
namespace kelvane::test
{

// Returns false when no MessageManager exists yet, because getInstanceWithoutCreating does not
// create one; code running before JUCE's message manager exists therefore counts as off the
// message thread.
inline bool onMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->isThisTheMessageThread();
}

// A tap bridge over an engine tap. `gone` makes it answer as once the tap is gone.
class EngineTapBridge : public virtual QuarnAudioSwift::ObjCAudioTap
{
public:
    explicit EngineTapBridge(AudioTap& engineTap) : tap(engineTap) {}

    // Makes a fresh uuid object from the tap id's string on every call, which is why two reads
    // through the tap wrapper give distinct but equal ids.
    std::shared_ptr<JUCEWrappersSwift::ObjCUuid> getID() override
    {
        if (gone)
            return nullptr;
        return JUCEWrappersObjC_ObjectFactory::instance().makeObjCUuid(tap.getId().toString());
    }
    std::optional<juce::int64> getReadableSize() override
    {
        // nullopt once `gone` is set; the tap wrapper tests expect the wrapper to show this as 0.
        return gone ? std::nullopt : std::optional<juce::int64>(tap.getReadableSize());
    }
    std::optional<juce::int64> getNumChannels() override
    {
        return gone ? std::nullopt : std::optional<juce::int64>(tap.getNumChannels());
    }
    bool readAndDiscardAudioSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) override
    {
        // Only JuceAudioSampleBufferWrapper buffers can be filled; any other buffer type, or a
        // gone tap, returns false without touching the engine tap.
        auto* samples = dynamic_cast<JuceAudioSampleBufferWrapper*>(buffer.get());
        return !gone && samples != nullptr && tap.readAndDiscardAudioSamples(*samples->getInternalPtr());
    }
    void discardAudioSamples(juce::int64 size) override
    {
        if (!gone)
            tap.discardAudioSamples(static_cast<int>(size));
    }
    void
    addNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override
    {
        // Counted before the cast, so additions of listeners that are not bridging wrappers are
        // counted too, even though nothing is registered with the engine tap.
        ++listenersAdded;
        if (auto* bridging = dynamic_cast<BridgingChangeListenerWrapper*>(listener.get()))
            tap.getNumChannelsChangeBroadcaster().addChangeListener(bridging->getInternalPtr());
    }
    void
    removeNumChannelsChangeListener(std::shared_ptr<JUCEWrappersSwift::ObjCChangeListener> listener) override
    {
        // Wherever it is called, as the bridge does.
        ++listenersRemoved;
        // As with additions, the count rises even when the listener cannot be unregistered.
        if (auto* bridging = dynamic_cast<BridgingChangeListenerWrapper*>(listener.get()))
            BridgeObject::changeListeners(
                [&]
                { tap.getNumChannelsChangeBroadcaster().removeChangeListener(bridging->getInternalPtr()); });
    }

    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterArray> getParameters() override
    {
        // Builds a new processor wrapper over the tap on each call, so repeated calls do not share
        // a wrapper.
        return JuceAudioProcessorWrapper::create(&tap)->getParameters();
    }
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioProcessorParameterGroup> getParameterTree() override
    {
        return JuceAudioProcessorWrapper::create(&tap)->getParameterTree();
    }
    double getSampleRate() override { return tap.getSampleRate(); }
    juce::int64 getBlockSize() override { return tap.getBlockSize(); }

    // Held by reference: the bridge must not be used after the engine tap is destroyed.
    AudioTap& tap;
    // Public so tests can set it directly after a wrapper is made.
    bool gone = false;
    int listenersAdded = 0;
    int listenersRemoved = 0;
};

// Declared ahead because EngineAnalyzerBridge's listener methods, defined below, need the complete
// EngineAnalyzerListener type.
class EngineAnalyzerListener;

// Engine analysers made by the test factory, with a watch on how they are used:
// every one alive, and any freed while it was still being fed or off the message thread.
struct AnalyzerWatch
{
    // Atomic counters, because analysers may be created and destroyed on threads other than the
    // test's.
    std::atomic<int> alive{0};
    std::atomic<int> made{0};
    std::atomic<int> unsafeReleases{0};
};

// An owned engine analyser.
class EngineAnalyzerBridge : public virtual QuarnAudioSwift::ObjCSpectrumAnalyzer
{
public:
    EngineAnalyzerBridge(int numChannels, int fftOrder, AnalyzerWatch& analyzerWatch)
        : analyzer(numChannels, fftOrder), watch(analyzerWatch)
    {
        ++watch.alive;
        ++watch.made;
    }
    ~EngineAnalyzerBridge() override
    {
        // Destruction counts as unsafe when it happens during addSamples or on any thread other
        // than the message thread.
        if (feeding || !onMessageThread())
            ++watch.unsafeReleases;
        --watch.alive;
    }

    juce::int64 getFFTOrder() override { return analyzer.getFFTOrder(); }
    juce::int64 getFFTSize() override { return analyzer.getFFTSize(); }
    juce::int64 getBinSize() override { return analyzer.getBinSize(); }
    juce::int64 getFFTOverlapCount() override { return analyzer.getFFTOverlapCount(); }
    juce::int64 getNumChannels() override { return analyzer.getNumChannels(); }

    void addSamples(std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> buffer) override
    {
        auto* samples = dynamic_cast<JuceAudioSampleBufferWrapper*>(buffer.get());
        // ASSERT_NE returns from addSamples on failure, so a foreign buffer type is not fed to the
        // engine.
        ASSERT_NE(samples, nullptr);
        EXPECT_TRUE(onMessageThread()) << "analysers are fed on the message thread";
        // Raised for exactly the span of the engine call, so a destructor running meanwhile counts
        // an unsafe release.
        feeding = true;
        analyzer.addSamples(*samples->getInternalPtr());
        feeding = false;
    }
    void addListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener) override;
    void removeListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener) override;

    SpectrumAnalyzer analyzer;
    AnalyzerWatch& watch;
    std::atomic<bool> feeding{false}; // atomic, so the compiler keeps the mark around the call
};

// One frame, copied.
class EngineSpectrumData : public virtual QuarnAudioSwift::ObjCSpectrumData
{
public:
    // Copies the frame into a buffer of its own, so it stays valid after the engine reuses its
    // frame.
    explicit EngineSpectrumData(const SpectrumAnalyzer::SpectrumData& frame) : bins(frame) {}
    std::shared_ptr<JUCEWrappersSwift::ObjCAudioBuffer> spectrum() override
    {
        // A new buffer wrapper over the copy on each call.
        return JuceAudioSampleBufferWrapper::create(bins);
    }

    juce::AudioBuffer<float> bins;
};

class EngineAnalyzerListener : public virtual QuarnAudioSwift::ObjCSpectrumAnalyzerListener,
                               public SpectrumAnalyzer::IListener
{
public:
    OnAnalysisFrame onAnalysisFrame() override { return closure; }
    void setOnAnalysisFrame(OnAnalysisFrame callback) override { closure = std::move(callback); }

    void onAnalysisFrame(SpectrumAnalyzer*, const SpectrumAnalyzer::SpectrumData& frame) override
    {
        // Does nothing when no closure is set; otherwise passes a null analyser and a copy of the
        // frame.
        if (closure)
            closure(nullptr, std::make_shared<EngineSpectrumData>(frame));
    }

    OnAnalysisFrame closure;
};

inline void
EngineAnalyzerBridge::addListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener)
{
    // A listener not made by this factory casts to null, and null is what the engine analyser
    // receives.
    analyzer.addListener(dynamic_cast<EngineAnalyzerListener*>(listener.get()));
}

inline void
EngineAnalyzerBridge::removeListener(std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener> listener)
{
    analyzer.removeListener(dynamic_cast<EngineAnalyzerListener*>(listener.get()));
}

// The framework factory with the two analyser operations added.
class EngineAudioFactory : public JUCEWrappersObjC_ObjectFactory,
                           public virtual QuarnAudioSwift::QuarnAudioSwift_ObjCObjectFactory
{
public:
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzer>
    makeSpectrumAnalyzer(juce::int64 numChannels, juce::int64 fftOrder) const override
    {
        // The 64-bit protocol values are narrowed to int for the engine analyser.
        return std::make_shared<EngineAnalyzerBridge>(static_cast<int>(numChannels),
                                                      static_cast<int>(fftOrder), watch);
    }
    std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener>
    makeSpectrumAnalyzerListener() const override
    {
        return std::make_shared<EngineAnalyzerListener>();
    }

    // Mutable so the const factory methods can give analysers a reference to it; the factory must
    // therefore outlive every analyser it made.
    mutable AnalyzerWatch watch;
};

} // namespace kelvane::test
