/*
 * Plays a test signal through a TestPluginProcessor's input and output taps from a thread of its
 * own, paced to real time. The bench owns the processor and the editor, plus bridge objects over
 * each. Channel-count changes pass through an atomic request that the signal thread takes before
 * its next block. If no thread is running, the change is applied at once. Each block is
 * synthesised, written to the input tap, then scaled by the output gain parameter and written to
 * the output tap.
 */
#include "MultibandTestBench.h"

#include "QuarnAudio/MultibandEditionPluginProcessorWrapper.h"
#include "QuarnAudio/PluginEditorWrapper.h"

#include <cmath>

namespace kelvane::test
{

class MultibandTestBench::SignalThread : public juce::Thread
{
public:
    explicit SignalThread(MultibandTestBench& owner) : juce::Thread("Multiband test signal"), bench(owner) {}

    void run() override
    {
        // Block length in seconds; at the defaults, 512 / 48000 ≈ 10.67 ms per block.
        const auto blockSeconds = bench.options.blockSize / bench.options.sampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();
        juce::AudioBuffer<float> buffer;
        while (!threadShouldExit())
        {
            // exchange(0) takes the request exactly once. A newer request stored before this point
            // replaces an older one that was not yet taken.
            if (const auto wanted = bench.requestedChannels.exchange(0); wanted > 0)
                bench.prepareTaps(wanted);
            // The last argument avoids reallocating when the size does not grow. Keeping old
            // content is not needed because every sample is overwritten.
            buffer.setSize(bench.preparedChannels, bench.options.blockSize, false, false, true);
            bench.playOneBlock(buffer);

            // The schedule advances from the previous target rather than from now, so waiting in
            // whole milliseconds does not drift the average pace.
            next += blockSeconds * 1000.0;
            const auto wait = next - juce::Time::getMillisecondCounterHiRes();
            if (wait > 0.0)
                this->wait(static_cast<int>(std::ceil(wait)));
            else
                next = juce::Time::getMillisecondCounterHiRes(); // fell behind: don't catch up in a burst
        }
    }

private:
    MultibandTestBench& bench;
};

MultibandTestBench::MultibandTestBench() : MultibandTestBench(Options{}) {}

MultibandTestBench::MultibandTestBench(Options benchOptions)
    : options(benchOptions), testProcessor(std::make_unique<TestPluginProcessor>(Edition::multiband)),
      editor(std::make_unique<TestPluginEditor>())
{
    // The bridges are made after the processor and editor they wrap, which must already exist.
    processorBridge = MultibandEditionPluginProcessorWrapper::create(testProcessor.get());
    editorBridge = PluginEditorWrapper::create(editor.get());
    // The rate and block size are set before the taps are first prepared, which reads the same
    // options.
    testProcessor->setRateAndBufferSizeDetails(options.sampleRate, options.blockSize);
    prepareTaps(options.numChannels);
    if (options.playSignal)
        startSignal();
}

MultibandTestBench::~MultibandTestBench()
{
    // The thread is stopped first so it no longer touches the processor or the taps. The editor
    // then goes before the bridges and the processor they refer to.
    stopSignal();
    closeEditor();
    processorBridge.reset();
    editorBridge.reset();
    testProcessor.reset();
}

std::shared_ptr<UI_Shared::ObjCPluginProcessor> MultibandTestBench::processorObject() const
{
    return processorBridge;
}

std::shared_ptr<UI_Shared::ObjCPluginEditor> MultibandTestBench::editorObject() const
{
    return editorBridge;
}

void MultibandTestBench::closeEditor()
{
    editor.reset();
}

void MultibandTestBench::startSignal()
{
    if (thread != nullptr)
        return;
    thread = std::make_unique<SignalThread>(*this);
    thread->startThread();
}

void MultibandTestBench::stopSignal()
{
    if (thread == nullptr)
        return;
    // Waits up to 2000 ms for run() to see threadShouldExit before the object is destroyed.
    thread->stopThread(2000);
    thread.reset();
    // A request the thread did not take any more is carried out here.
    if (const auto wanted = requestedChannels.exchange(0); wanted > 0)
        prepareTaps(wanted);
}

bool MultibandTestBench::isPlaying() const
{
    return thread != nullptr && thread->isThreadRunning();
}

void MultibandTestBench::setNumChannels(int numChannels)
{
    jassert(numChannels > 0);
    // While the thread runs, only it prepares the taps, so the change is handed over rather than
    // done here.
    if (thread != nullptr)
        requestedChannels.store(numChannels);
    else
        prepareTaps(numChannels);
}

void MultibandTestBench::prepareTaps(int numChannels)
{
    // Counts with no canonical layout get a discrete set of that many channels. For example, 2
    // gives the canonical stereo set.
    const auto set = juce::AudioChannelSet::canonicalChannelSet(numChannels).isDisabled()
                         ? juce::AudioChannelSet::discreteChannels(numChannels)
                         : juce::AudioChannelSet::canonicalChannelSet(numChannels);
    juce::AudioProcessor::BusesLayout layout;
    // Both taps get the same single-input-bus layout, so both see the same channel count.
    layout.inputBuses.add(set);
    for (auto* tap : {&testProcessor->getInputTap(), &testProcessor->getOutputTap()})
    {
        tap->setBusesLayout(layout);
        tap->prepareToPlay(options.sampleRate, options.blockSize);
    }
    preparedChannels = numChannels;
}

void MultibandTestBench::playOneBlock(juce::AudioBuffer<float>& buffer)
{
    // Three tones, one in each band at the default crossovers, each channel a little
    // quieter than the one before, over a bed of soft noise; the level swells slowly.
    // The tones are the same on every channel: worked out once per sample.
    const auto rate = options.sampleRate;
    // phase counts samples since the start, so t continues smoothly across blocks.
    const auto startPhase = phase;
    signal.resize(static_cast<std::size_t>(buffer.getNumSamples()));
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto t = (startPhase + i) / rate;
        // The swell has a 4 s period and ranges from 0.2 to 1.0.
        const auto swell = 0.6 + 0.4 * std::sin(juce::MathConstants<double>::twoPi * 0.25 * t);
        const auto tones = 0.30 * std::sin(juce::MathConstants<double>::twoPi * 80.0 * t) +
                           0.20 * std::sin(juce::MathConstants<double>::twoPi * 700.0 * t) +
                           0.10 * std::sin(juce::MathConstants<double>::twoPi * 6000.0 * t);
        signal[static_cast<std::size_t>(i)] = static_cast<float>(swell * tones);
    }
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer(channel);
        // Channel 0 gets 1.0, channel 1 gets 1 / 1.35 ≈ 0.74, channel 2 gets 1 / 1.7 ≈ 0.59.
        const auto channelLevel = 1.0f / (1.0f + 0.35f * static_cast<float>(channel));
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] =
                channelLevel * signal[static_cast<std::size_t>(i)] + 0.02f * (noise.nextFloat() - 0.5f);
    }
    phase += buffer.getNumSamples();

    juce::MidiBuffer midi;
    testProcessor->getInputTap().processBlock(buffer, midi);

    // The parameter's 0…1 value is converted to its real range and treated as decibels. For
    // example, −6 gives 10^(−0.3) ≈ 0.50.
    const auto outputGain =
        testProcessor->global(GlobalParameterType::outputGain)
            .convertFrom0to1(testProcessor->global(GlobalParameterType::outputGain).getValue());
    buffer.applyGain(std::pow(10.0f, outputGain / 20.0f));
    testProcessor->getOutputTap().processBlock(buffer, midi);
    // Counted after both taps have been written, so blocksPlayed counts only complete blocks.
    ++blocks;
}

} // namespace kelvane::test
