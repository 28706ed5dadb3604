#pragma once

#include "Engine/LinearSmoothedValue.h"
#include "Engine/ProcessorBase.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace kelvane
{

// A processor whose inner processing can be replaced without clicks: on request
// the output fades down to -48 dB over 50 ms on the audio thread, stays silent
// while the message thread rebuilds, then fades back up.
//
// The audio thread only stores the silent state; the message thread notices it
// by polling while a renewal is under way, so no block ever posts a message
// (posting takes the message queue's lock). While no blocks arrive (a host that
// stopped processing) the poll slows down. A processor that is not prepared
// (before the first prepare, after a release) plays nothing, so its renewal
// skips the fade and the poll: the output goes silent and the chain is rebuilt
// in one message, and the next prepare prepares it. The host's prepare and
// release calls and the message-thread rebuild are serialised by a guard that
// the audio path never touches.
class IGracefulUpdatableProcessor : public ProcessorBase, public juce::AsyncUpdater
{
public:
    enum RenewalState : std::int32_t
    {
        fadingOut = 0,
        silent = 1,
        running = 2
    };

    IGracefulUpdatableProcessor();
    ~IGracefulUpdatableProcessor() override;

    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // Host's calling thread: stores the rate and block size that a renewal
    // prepares its new chain with, under the guard the renewal reads them
    // under. The framework's own setter takes no guard.
    void setRateAndBlockSize(double sampleRate, int maximumExpectedSamplesPerBlock);

    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;

    virtual bool isSilent() const = 0;
    // Milliseconds between two looks of the message thread for silence; 0 while
    // no renewal waits for it.
    int silencePollInterval() const;
    virtual int getFadingDuration() const = 0;
    virtual void onStartFadingOut() = 0;
    virtual void onStartFadingIn() = 0;
    virtual void prepareToPlayImpl(double sampleRate, int maximumExpectedSamplesPerBlock) = 0;
    virtual void processBlockImpl(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) = 0;
    virtual void releaseResourcesImpl() = 0;
    void handleAsyncUpdate() override;
    virtual void onBecomeSilent() = 0;

    // 10^(level * 0.05) above -48 dB, exactly 0 at or below.
    static float fadeGainOf(float levelDb) noexcept;
    // floor(sampleRate * 0.05f) samples.
    static int fadeLengthFor(double sampleRate) noexcept;

    static constexpr float fadeFloorDb = -48.0f;
    static constexpr float silenceThresholdDb = -47.9f;

protected:
    // Message thread: from now on, watch for the audio thread reaching silence
    // and then run the renewal callback; unprepared, run it in the next message
    // without a fade.
    void watchForSilence();
    void stopWatchingForSilence();

    // Between prepareToPlay and releaseResources; read under the host-call
    // guard (the renewal callback runs under it).
    bool isPreparedToPlay() const noexcept { return prepared; }

    std::atomic<std::int32_t> renewalState{running};
    LinearSmoothedValue fadeGainDb;

private:
    class SilenceWatcher : public juce::Timer
    {
    public:
        explicit SilenceWatcher(IGracefulUpdatableProcessor& owner);
        void start();
        void timerCallback() override;

    private:
        IGracefulUpdatableProcessor& processor;
        std::uint32_t blocksSeen = 0;
    };

    // Blocks processed while fading out: tells the watcher whether the fade moves.
    std::atomic<std::uint32_t> fadingBlocks{0};

    std::mutex hostCallGuard;
    bool prepared = false;
    SilenceWatcher silenceWatcher{*this};

    JUCE_DECLARE_NON_COPYABLE(IGracefulUpdatableProcessor)
};

} // namespace kelvane
