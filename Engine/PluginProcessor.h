#pragma once

#include "Engine/AudioTap.h"
#include "Engine/ChannelInfoList.h"
#include "Engine/Edition.h"
#include "Engine/GracefulUpdatableMainProcessor.h"
#include "Engine/IPluginProcessor.h"
#include "Engine/MessageThreadExclusion.h"
#include "Engine/Models/GenericValueTreeFileSynchronizer.h"
#include "Engine/Models/ValueTreePluginState.h"
#include "Engine/Models/ValueTreeSharedStorage.h"
#include "Engine/PluginStateReplacingService.h"
#include "Engine/ProcessorBase.h"
#include "Engine/ProcessorBusService.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace kelvane
{

// What bytes offered as a saved state are to the processor: its state, which
// setStateInformation takes whole, or why that leaves the instance as it is
// (nothing at all; one whole tree, or the start of something, that is not its
// state; its state's start, cut off or broken further on).
enum class SavedStateVerdict
{
    state,
    empty,
    notAState,
    damaged
};

SavedStateVerdict checkSavedState(const void* data, std::size_t size);

// The root of one plug-in instance: parameters, taps, state models, the
// settings file, the renewable ambience chain and the services around them.
template <Edition edition>
// The exclusion is the first base: it is held from the start of construction
// to its end, and from the start of teardown until the very last part is gone.
class PluginProcessor : private MessageThreadExclusion, public ProcessorBase, public IPluginProcessor
{
public:
    static constexpr const char* version = "1.14.5";

    PluginProcessor();
    ~PluginProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;

    // The restore has taken effect when this returns. On the message thread
    // (or with none) it is complete. On another thread the parameters are
    // set at once and the plug-in state follows on the message thread; until
    // then the saved state already holds it, and the last of several such
    // restores wins. Damaged bytes change nothing.
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layout) const override;

    // Applies a layout the framework's way, then follows it with the renewal
    // holder and the channel list. False when the framework refused it.
    bool applyBusLayouts(const BusesLayout& layout) override;

    ChannelInfoList getChannelInfoListOf(const BusesLayout& layout) const;

    Edition getEdition() const noexcept override { return edition; }
    juce::String getVersion() const override { return version; }
    ProcessorBase& getProcessor() noexcept override { return *this; }
    ISharedStorage& getSharedStorage() noexcept override { return sharedStorage; }
    IPluginState& getPluginState() noexcept override { return pluginState; }
    GracefulUpdatableMainProcessor& getGracefulMainProcessor() noexcept { return *gracefulMainProcessor; }
    IMainProcessor* getMainProcessor() noexcept override
    {
        return gracefulMainProcessor != nullptr ? gracefulMainProcessor->getMainProcessor() : nullptr;
    }
    AudioTap& getInputTap() noexcept override { return inputTap; }
    AudioTap& getOutputTap() noexcept override { return outputTap; }
    // Its tree follows the parameters only in what copyState() returns: it runs no timer.
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }

private:
    static BusesProperties stereoBuses();
    static juce::AudioProcessorValueTreeState::ParameterLayout makeParameterLayout();
    void restoreOnMessageThread(const juce::ValueTree& state);
    void restoreFromOtherThread(const juce::ValueTree& state);
    int numChannelsOfCurrentLayout() const;
    void takeParameters(juce::ValueTree state);
    void applyPendingPluginState();

    juce::AudioProcessorValueTreeState parameterState;
    AudioTap inputTap;
    AudioTap outputTap;
    juce::ValueTree sharedStorageTree;
    ValueTreeSharedStorage sharedStorage;
    juce::ValueTree pluginStateTree;
    ValueTreePluginState pluginState;
    std::unique_ptr<GenericValueTreeFileSynchronizer> fileSynchronizer;
    std::unique_ptr<GracefulUpdatableMainProcessor> gracefulMainProcessor;
    std::unique_ptr<ProcessorBusService> busService;
    std::unique_ptr<PluginStateReplacingService> pluginStateReplacingService;

    // Held by a host thread while the framework applies a new layout, so
    // that a restore on another thread reads the layout whole. Never waits
    // for the message thread, so such a restore never does either.
    mutable std::mutex layoutLock;

    // Restores run one at a time (the message thread's own and those from
    // other threads). Never taken while waiting for the message thread.
    juce::CriticalSection restoreLock;

    // A plug-in state restored on another thread that the message thread has
    // not applied yet, and a count of such restores, so the message thread
    // clears only the one it applied.
    std::mutex pendingLock;
    juce::ValueTree pendingPluginState;
    std::uint64_t pendingGeneration = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PluginProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginProcessor)
};

extern template class PluginProcessor<Edition::standard>;

} // namespace kelvane
