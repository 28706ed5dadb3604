/*
 * Keeps a ring buffer of recent input for a reader on another thread. processBlock writes each
 * block into it, and prepare builds a new ring sized for the rate and swaps it in under the
 * hand-over lock. The audio thread gets the ring's raw pointer through an atomic, while readers
 * take a shared copy under the same lock. When a prepare changes the channel count, the nested
 * broadcaster calls its listeners synchronously, with registration serialised against that call.
 */
#include "Engine/AudioTap.h"

#include <cmath>
#include <utility>

namespace kelvane
{

void AudioTap::NumChannelsChangeBroadcaster::addChangeListener(juce::ChangeListener* listener)
{
    const std::scoped_lock lock(listenersLock);
    juce::ChangeBroadcaster::addChangeListener(listener);
}

void AudioTap::NumChannelsChangeBroadcaster::removeChangeListener(juce::ChangeListener* listener)
{
    const std::scoped_lock lock(listenersLock);
    juce::ChangeBroadcaster::removeChangeListener(listener);
}

void AudioTap::NumChannelsChangeBroadcaster::removeAllChangeListeners()
{
    const std::scoped_lock lock(listenersLock);
    juce::ChangeBroadcaster::removeAllChangeListeners();
}

void AudioTap::NumChannelsChangeBroadcaster::notifyNow()
{
    // Recursive, so that a listener may remove itself from inside its callback.
    const std::scoped_lock lock(listenersLock);
    // Listeners run while the lock is held, so a thread that registers waits until every callback
    // returns.
    sendSynchronousChangeMessage();
}

AudioTap::AudioTap()
    : ProcessorBase(BusesProperties().withInput("Input", juce::AudioChannelSet::stereo(), false)),
      ringBuffer(std::make_shared<RingBuffer<float>>())
{
    // Zero channels and 44100 frames give the audio thread a valid ring before any prepare, and
    // the first prepare with inputs then notifies because its count differs from zero.
    ringBuffer->resize(0, 44100);
    writerRing.store(ringBuffer.get(), std::memory_order_release);
}

AudioTap::~AudioTap() = default;

const juce::String AudioTap::getName() const
{
    return "AudioTap";
}

bool AudioTap::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.isEmpty();
}

int AudioTap::capacityFor(double sampleRate) const noexcept
{
    // A rate that is not a positive number gives a ring that holds nothing.
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return 0;
    const double samples = static_cast<double>(bufferLengthSeconds) * sampleRate;
    // Comparing as double before the cast keeps a large rate from overflowing int: 48000 Hz gives
    // 48000 samples, and 2 MHz gives maxCapacity, 1048576.
    return samples >= static_cast<double>(maxCapacity) ? maxCapacity : static_cast<int>(samples);
}

void AudioTap::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const int channels = getMainBusNumInputChannels();

    // Allocated before taking the lock, so readers are not held up by the allocation.
    auto fresh = std::make_shared<RingBuffer<float>>();
    fresh->resize(channels, capacityFor(sampleRate));

    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    std::shared_ptr<RingBuffer<float>> previous;
    {
        const std::scoped_lock lock(ringHandOverLock);
        previous = std::exchange(ringBuffer, fresh);
        ringSampleRate = sampleRate;
        ringBlockSize = maximumExpectedSamplesPerBlock;
        // Published inside the lock so ringBuffer and writerRing name the same ring; the audio
        // thread picks it up on its next block.
        writerRing.store(fresh.get(), std::memory_order_release);
    }
    const int previousChannels = previous->getNumChannels();
    // Freed here unless a reader still holds it; then the reader frees it.
    previous.reset();

    // Notified after the lock is released, so a listener may call getRingBuffer or getNumChannels
    // without blocking on the non-recursive hand-over mutex.
    if (channels != previousChannels)
        numChannelsChangeBroadcaster.notifyNow();
}

void AudioTap::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Touches no lock and no reference count; the pointer stays valid because ringBuffer owns the
    // ring until the next prepare.
    writerRing.load(std::memory_order_acquire)->writeDroppingOldest(buffer);
}

std::shared_ptr<RingBuffer<float>> AudioTap::getRingBuffer() const
{
    const std::scoped_lock lock(ringHandOverLock);
    return ringBuffer;
}

double AudioTap::getSampleRate() const
{
    const std::scoped_lock lock(ringHandOverLock);
    return ringSampleRate;
}

int AudioTap::getBlockSize() const
{
    const std::scoped_lock lock(ringHandOverLock);
    return ringBlockSize;
}

const juce::Uuid& AudioTap::getId() const noexcept
{
    return uuid;
}

AudioTap::NumChannelsChangeBroadcaster& AudioTap::getNumChannelsChangeBroadcaster() noexcept
{
    return numChannelsChangeBroadcaster;
}

int AudioTap::getNumChannels() const
{
    // Each of these calls looks up the current ring afresh, so a prepare between two of them, such
    // as getReadableSize then readAndDiscardAudioSamples, makes them address different rings.
    return getRingBuffer()->getNumChannels();
}

int AudioTap::getReadableSize() const
{
    return getRingBuffer()->getReadableSize();
}

bool AudioTap::readAndDiscardAudioSamples(juce::AudioBuffer<float>& destination)
{
    return getRingBuffer()->readAndDiscard(destination);
}

void AudioTap::discardAudioSamples(int numSamples)
{
    getRingBuffer()->discard(numSamples);
}

} // namespace kelvane
