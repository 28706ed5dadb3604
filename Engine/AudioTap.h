#pragma once

#include "Engine/ProcessorBase.h"
#include "Engine/RingBuffer.h"
#include "Platform/juce/DestructionBroadcastingChangeBroadcaster.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace kelvane
{

// A pass-through processor that copies every block into a ring holding one
// second of audio, so the interface can show live audio without ever holding
// up the audio thread. When the reader falls behind, the oldest samples go.
//
// Threads: processBlock on the audio thread; the reading calls on one reader
// thread (the message thread); prepareToPlay on the host's preparing thread,
// never during processBlock. A reader keeps the ring it reads alive, so a
// prepare that replaces the ring never frees it under the reader. The audio
// thread reaches the ring through an atomic pointer alone; the hand-over lock
// is for the preparing thread and the readers.
class AudioTap : public ProcessorBase
{
public:
    // Tells its listeners synchronously, on the preparing thread, that the
    // channel count changed. Listeners may come and go on any thread while
    // another thread prepares, so registering and notifying are serialised.
    // A listener's callback must not wait for a thread that registers.
    class NumChannelsChangeBroadcaster : public juce::DestructionBroadcastingChangeBroadcaster
    {
    public:
        NumChannelsChangeBroadcaster() = default;

        void addChangeListener(juce::ChangeListener* listener);
        void removeChangeListener(juce::ChangeListener* listener);
        void removeAllChangeListeners();

    private:
        friend class AudioTap;
        void notifyNow();

        std::recursive_mutex listenersLock;
    };

    AudioTap();
    ~AudioTap() override;

    const juce::String getName() const override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using ProcessorBase::processBlock;

    // The current ring. Readers hold on to it for as long as they use it.
    std::shared_ptr<RingBuffer<float>> getRingBuffer() const;

    // The rate and block size of the last prepare, handed over together with
    // its ring, so any thread may read them while another prepares. They stand
    // in front of the framework's own fields, which only the preparing thread
    // may read.
    double getSampleRate() const;
    int getBlockSize() const;
    const juce::Uuid& getId() const noexcept;
    NumChannelsChangeBroadcaster& getNumChannelsChangeBroadcaster() noexcept;

    // Reading the current ring, for the one reader.
    int getNumChannels() const;
    int getReadableSize() const;
    bool readAndDiscardAudioSamples(juce::AudioBuffer<float>& destination);
    void discardAudioSamples(int numSamples);

    // The most samples one ring holds, whatever the sample rate.
    static constexpr int maxCapacity = 1 << 20;

private:
    int capacityFor(double sampleRate) const noexcept;

    NumChannelsChangeBroadcaster numChannelsChangeBroadcaster;
    mutable std::mutex ringHandOverLock;
    std::shared_ptr<RingBuffer<float>> ringBuffer;
    double ringSampleRate = 0.0;
    int ringBlockSize = 0;
    std::atomic<RingBuffer<float>*> writerRing{nullptr};
    juce::Uuid uuid;
    float bufferLengthSeconds = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioTap)
};

} // namespace kelvane
