/*
 * Runs the click-free renewal. processBlock ramps a dB level toward the floor while fading out and
 * toward 0 dB otherwise, applying it as a gain ramp after the inner processing, and marks the
 * state silent near the floor. A timer on the message thread polls for that state and then runs
 * handleAsyncUpdate, which calls onBecomeSilent under the host-call guard. When the processor is
 * unprepared, an async update takes the same path without waiting.
 */
#include "Engine/IGracefulUpdatableProcessor.h"

#include <cmath>
#include <utility>

namespace kelvane
{

namespace
{
// How often the message thread looks for the end of a fade-out while blocks
// arrive, and the longest wait once they stop: the look slows down by halves,
// so a host that starts processing again is noticed within 32 ms, well inside
// the 50 ms fade.
constexpr int silencePollIntervalMs = 2;
constexpr int idleSilencePollIntervalMs = 32;
} // namespace

IGracefulUpdatableProcessor::IGracefulUpdatableProcessor() = default;

IGracefulUpdatableProcessor::~IGracefulUpdatableProcessor()
{
    silenceWatcher.stopTimer();
    cancelPendingUpdate();
}

float IGracefulUpdatableProcessor::fadeGainOf(float levelDb) noexcept
{
    // Example: -6 dB gives about 0.501, and -48 dB gives exactly 0, so a finished fade ends at
    // zero gain.
    if (levelDb > fadeFloorDb)
        return std::pow(10.0f, levelDb * 0.05f);
    return 0.0f;
}

int IGracefulUpdatableProcessor::fadeLengthFor(double sampleRate) noexcept
{
    // Example: 48000 Hz gives 2400 samples, and 44100 Hz gives 2205.
    return static_cast<int>(std::floor(sampleRate * static_cast<double>(0.05f)));
}

void IGracefulUpdatableProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const std::scoped_lock lock(hostCallGuard);
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);
    fadeGainDb.reset(fadeLengthFor(sampleRate));
    prepareToPlayImpl(sampleRate, maximumExpectedSamplesPerBlock);
    prepared = true;
}

void IGracefulUpdatableProcessor::setRateAndBlockSize(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const std::scoped_lock lock(hostCallGuard);
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);
}

void IGracefulUpdatableProcessor::releaseResources()
{
    const std::scoped_lock lock(hostCallGuard);
    releaseResourcesImpl();
    prepared = false;

    // No block will carry a fade under way: the renewal ends without it.
    if (renewalState.load() != running)
        triggerAsyncUpdate();
}

void IGracefulUpdatableProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const auto state = renewalState.load();
    const auto numSamples = buffer.getNumSamples();

    if (state == silent)
    {
        // Silent blocks skip the inner processing entirely and leave zeros.
        if (!buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    const bool fading = state == fadingOut;
    // Gains at both ends of the block come from the dB level, so each block ramps linearly in gain
    // while the fade as a whole follows decibels.
    const auto startGain = fadeGainOf(fadeGainDb.getCurrentValue());
    fadeGainDb.setTargetValue(fading ? fadeFloorDb : 0.0f);
    fadeGainDb.skip(numSamples);
    const auto endGain = fadeGainOf(fadeGainDb.getCurrentValue());

    processBlockImpl(buffer, midiMessages);
    buffer.applyGainRamp(0, numSamples, startGain, endGain);

    if (fading)
        fadingBlocks.fetch_add(1, std::memory_order_relaxed);

    // The threshold sits 0.1 dB above the floor, so the state turns silent on the block whose
    // level comes within 0.1 dB of it.
    if (fading && fadeGainDb.getCurrentValue() <= silenceThresholdDb)
        renewalState.exchange(silent);
}

void IGracefulUpdatableProcessor::handleAsyncUpdate()
{
    const std::scoped_lock lock(hostCallGuard);
    const auto state = renewalState.load();
    if (state == running)
        return;

    if (state == fadingOut)
    {
        // Prepared means blocks may still come, so the watcher waits for the audio thread to
        // report silence.
        if (prepared)
        {
            if (!silenceWatcher.isTimerRunning())
                silenceWatcher.start();
            return;
        }

        // Nothing plays until the next prepare, which the guard holds off:
        // silent at once, and the new chain fades in when blocks come.
        silenceWatcher.stopTimer();
        renewalState.store(silent);
        fadeGainDb.setCurrentAndTargetValue(fadeFloorDb);
    }
    onBecomeSilent();
}

void IGracefulUpdatableProcessor::watchForSilence()
{
    {
        const std::scoped_lock lock(hostCallGuard);
        // Checked under the guard so it cannot race a prepare or release on the host's thread.
        if (!prepared)
        {
            triggerAsyncUpdate();
            return;
        }
    }
    if (!silenceWatcher.isTimerRunning())
        silenceWatcher.start();
}

void IGracefulUpdatableProcessor::stopWatchingForSilence()
{
    silenceWatcher.stopTimer();
    cancelPendingUpdate();
}

int IGracefulUpdatableProcessor::silencePollInterval() const
{
    return silenceWatcher.isTimerRunning() ? silenceWatcher.getTimerInterval() : 0;
}

IGracefulUpdatableProcessor::SilenceWatcher::SilenceWatcher(IGracefulUpdatableProcessor& owner)
    : processor(owner)
{
}

void IGracefulUpdatableProcessor::SilenceWatcher::start()
{
    blocksSeen = processor.fadingBlocks.load(std::memory_order_relaxed);
    startTimer(silencePollIntervalMs);
}

void IGracefulUpdatableProcessor::SilenceWatcher::timerCallback()
{
    const auto state = processor.renewalState.load();
    if (state == fadingOut)
    {
        const auto blocks = processor.fadingBlocks.load(std::memory_order_relaxed);
        // Example: with no new fading blocks the interval goes 2, 4, 8, 16, 32 ms and stays there;
        // one new block sets it back to 2.
        const auto interval = blocks != std::exchange(blocksSeen, blocks)
                                  ? silencePollIntervalMs
                                  : juce::jmin(getTimerInterval() * 2, idleSilencePollIntervalMs);
        // Restarted only when the interval changes, since startTimer also restarts the countdown.
        if (interval != getTimerInterval())
            startTimer(interval);
        return;
    }

    stopTimer();
    // Running means the renewal ended elsewhere and only the timer stops; silent runs the renewal
    // here.
    if (state == silent)
        processor.handleAsyncUpdate();
}

} // namespace kelvane
