#include "Engine/PluginProcessor.h"

#include "Engine/PluginEditor.h"

#include "Engine/BusLayouts.h"
#include "Engine/LiteAndStandardMainProcessorFactory.h"
#include "Engine/Models/IDs.h"
#include "Engine/Models/SettingsFile.h"
#include "Engine/ParameterFactory.h"
#include "Engine/ValueTreeStreamCheck.h"
#include "Platform/VectorOperations.h"

#include <cstring>
#include <iostream>

namespace kelvane
{

// The type of the host-state root, known to this unit alone.
namespace IDs
{
static const juce::Identifier state{"STATE"};
}

namespace
{

// The output never leaves the plug-in beyond this range, whatever the chain did.
constexpr float clipLimit = 2.0f;

// Far beyond any real signal (+120 dB over full scale), yet far from overflow
// inside the chain's sums and filters.
constexpr float inputLimit = 1.0e6f;

// Values outside the range are held at its edge; NaN becomes silence. A single
// bad sample from upstream must not poison the filters' and delays' state.
void holdWithinRange(float* samples, int numSamples, float limit) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float v = samples[i];
        samples[i] = (v >= -limit && v <= limit) ? v : (v > limit ? limit : (v < -limit ? -limit : 0.0f));
    }
}

// The parameter state copies the parameters into its tree on a timer, every 50 to 500 ms for as
// long as it lives: the host process woke for it even with no window open. Nothing here reads that
// tree but copyState(), which copies the parameters itself first. The timer is a private base of
// the framework's class, so only this cast reaches it.
void stopCopyingParametersOnATimer(juce::AudioProcessorValueTreeState& state)
{
    ((juce::Timer&)state).stopTimer();
}
} // namespace

template <Edition edition>
juce::AudioProcessor::BusesProperties PluginProcessor<edition>::stereoBuses()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

template <Edition edition>
juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor<edition>::makeParameterLayout()
{
    auto group = std::make_unique<juce::AudioProcessorParameterGroup>("Group", "Global", "|");
    for (const auto type :
         {LiteAndStandardEditionParameterType::ambienceGain, LiteAndStandardEditionParameterType::ambienceLowPass,
          LiteAndStandardEditionParameterType::ambienceDelay, LiteAndStandardEditionParameterType::outputGain})
        group->addChild(ParameterFactory::makeParameter(type));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add(std::move(group));
    return layout;
}

template <Edition edition>
PluginProcessor<edition>::PluginProcessor()
    : MessageThreadExclusion(true),
      ProcessorBase(stereoBuses()),
      parameterState(*this, nullptr, IDs::parameters, makeParameterLayout()),
      sharedStorageTree(IDs::sharedStorage),
      sharedStorage(sharedStorageTree),
      pluginStateTree(IDs::pluginState),
      pluginState(pluginStateTree)
{
    stopCopyingParametersOnATimer(parameterState);

    std::cerr << getName() << " v" << version << std::endl;

    if (!pluginStateTree.getChildWithName(IDs::parameters).isValid())
        pluginStateTree.appendChild(juce::ValueTree(IDs::parameters), nullptr);

    gracefulMainProcessor = std::make_unique<GracefulUpdatableMainProcessor>(
        this, std::make_unique<LiteAndStandardMainProcessorFactory>());
    gracefulMainProcessor->setBusesLayout(getBusesLayout());

    busService = std::make_unique<ProcessorBusService>(*gracefulMainProcessor, *pluginState.channelList());

    fileSynchronizer = std::make_unique<GenericValueTreeFileSynchronizer>(
        sharedStorage, SettingsFile::locate(getName()), SettingsFile::key(), SettingsFile::lockName());

    // Not the user's change: a failed save of it says so once per failing
    // spell, not once per instance.
    fileSynchronizer->changeAsThePlugIn([this] { sharedStorage.setPluginVersion(version); });

    pluginStateReplacingService = std::make_unique<PluginStateReplacingService>(pluginState);

    // The weak-reference master exists before any host thread asks for a
    // reference, so that creating one later never races.
    juce::WeakReference<PluginProcessor> self(this);

    applyBusLayouts(getBusesLayout());

    MessageThreadExclusion::release();
}

template <Edition edition>
PluginProcessor<edition>::~PluginProcessor()
{
    // Held until the last base is gone (see the class).
    MessageThreadExclusion::acquire();

    // A restore still queued on the message thread finds no processor.
    masterReference.clear();

    pluginStateReplacingService.reset();
    busService.reset();
    gracefulMainProcessor.reset();
    fileSynchronizer.reset();
}

template <Edition edition>
const juce::String PluginProcessor<edition>::getName() const
{
    return "Lumbrell Standard";
}

template <Edition edition>
void PluginProcessor<edition>::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    BusesLayout inputLayout;
    inputLayout.inputBuses = getBusesLayout().inputBuses;
    inputTap.setBusesLayout(inputLayout);

    gracefulMainProcessor->setRateAndBlockSize(sampleRate, maximumExpectedSamplesPerBlock);

    BusesLayout outputLayout;
    outputLayout.inputBuses = getBusesLayout().outputBuses;
    outputTap.setBusesLayout(outputLayout);

    inputTap.prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
    gracefulMainProcessor->prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
    outputTap.prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

template <Edition edition>
void PluginProcessor<edition>::releaseResources()
{
    gracefulMainProcessor->releaseResources();
}

template <Edition edition>
void PluginProcessor<edition>::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::MidiBuffer noMidi;
    const int numSamples = buffer.getNumSamples();
    inputTap.processBlock(buffer, noMidi);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        holdWithinRange(buffer.getWritePointer(channel), numSamples, inputLimit);

    gracefulMainProcessor->processBlock(buffer, midiMessages);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        buffer.setNotClear();
        auto* samples = buffer.getWritePointer(channel);
        vdsp::vclip(samples, -clipLimit, clipLimit, samples, static_cast<std::size_t>(numSamples));
    }

    outputTap.processBlock(buffer, noMidi);
}

template <Edition edition>
double PluginProcessor<edition>::getTailLengthSeconds() const
{
    return 0.0;
}

template <Edition edition>
bool PluginProcessor<edition>::acceptsMidi() const
{
    return false;
}

template <Edition edition>
bool PluginProcessor<edition>::producesMidi() const
{
    return false;
}

template <Edition edition>
bool PluginProcessor<edition>::isMidiEffect() const
{
    return false;
}

template <Edition edition>
juce::AudioProcessorEditor* PluginProcessor<edition>::createEditor()
{
    return new PluginEditor(*this);
}

template <Edition edition>
bool PluginProcessor<edition>::hasEditor() const
{
    return true;
}

template <Edition edition>
int PluginProcessor<edition>::getNumPrograms()
{
    return 1;
}

template <Edition edition>
int PluginProcessor<edition>::getCurrentProgram()
{
    return 0;
}

template <Edition edition>
void PluginProcessor<edition>::setCurrentProgram(int)
{
}

template <Edition edition>
const juce::String PluginProcessor<edition>::getProgramName(int)
{
    // A VST3 host lists the one program in its program menu, where a blank
    // entry reads as a fault; other hosts show no program list.
    if (wrapperType == juce::AudioProcessor::wrapperType_VST3)
        return "Default";
    return {};
}

template <Edition edition>
void PluginProcessor<edition>::changeProgramName(int, const juce::String&)
{
}

SavedStateVerdict checkSavedState(const void* data, std::size_t size)
{
    if (data == nullptr || size == 0)
        return SavedStateVerdict::empty;

    // The encoding begins with the root's type, zero-terminated.
    const auto type = IDs::state.toString();
    const auto typeSize = static_cast<std::size_t>(type.getNumBytesAsUTF8()) + 1;
    const auto startsAsState = size >= typeSize && std::memcmp(data, type.toRawUTF8(), typeSize) == 0;

    if (!ValueTreeStreamCheck::isCompleteValueTree(data, size))
        return startsAsState ? SavedStateVerdict::damaged : SavedStateVerdict::notAState;
    return startsAsState ? SavedStateVerdict::state : SavedStateVerdict::notAState;
}

template <Edition edition> void PluginProcessor<edition>::getStateInformation(juce::MemoryBlock& destData)
{
    auto parameters = parameterState.copyState();
    juce::ValueTree plugin;
    {
        // The message thread edits the plug-in state (restores, LFE flags).
        const MessageThreadExclusion::Scope exclusion;
        juce::ValueTree pending;
        {
            const std::scoped_lock guard(pendingLock);
            pending = pendingPluginState;
        }

        // A restore that the message thread has not applied yet is answered already.
        plugin = pending.isValid() ? PluginStateReplacingService::mergedCopy(pluginStateTree, pending)
                                   : pluginStateTree.createCopy();
    }

    juce::ValueTree state{IDs::state};
    state.appendChild(parameters, nullptr);
    state.appendChild(plugin, nullptr);
    state.setProperty(IDs::pluginVersion, version, nullptr);

    destData.reset();
    juce::MemoryOutputStream stream(destData, false);
    state.writeToStream(stream);
    stream.flush();
}

template <Edition edition>
void PluginProcessor<edition>::setStateInformation(const void* data, int sizeInBytes)
{
    // Damaged bytes are refused whole, before the framework's reader sees them.
    const auto size = data != nullptr && sizeInBytes > 0 ? static_cast<std::size_t>(sizeInBytes) : 0;
    if (checkSavedState(data, size) != SavedStateVerdict::state)
        return;

    const auto state = juce::ValueTree::readFromData(data, size);
    if (!state.isValid())
        return;

    // Hosts rely on a restore having taken effect when the call returns.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr ||
        juce::MessageManager::existsAndIsCurrentThread())
        restoreOnMessageThread(state);
    else
        restoreFromOtherThread(state);
}

template <Edition edition> void PluginProcessor<edition>::restoreOnMessageThread(const juce::ValueTree& state)
{
    const juce::ScopedLock restoring(restoreLock);

    if (const auto plugin = state.getChildWithName(IDs::pluginState); plugin.isValid())
    {
        {
            // Supersedes whatever an earlier restore left for the message thread.
            const std::scoped_lock guard(pendingLock);
            pendingPluginState = {};
            ++pendingGeneration;
        }
        pluginStateReplacingService->replacePluginState(plugin);
    }

    takeParameters(state);
}

template <Edition edition> int PluginProcessor<edition>::numChannelsOfCurrentLayout() const
{
    // Another host thread may be applying a layout meanwhile.
    const std::scoped_lock reading(layoutLock);
    return static_cast<int>(getChannelInfoListOf(getBusesLayout()).size());
}

template <Edition edition> void PluginProcessor<edition>::restoreFromOtherThread(const juce::ValueTree& state)
{
    const juce::ScopedLock restoring(restoreLock);

    // The plug-in state is the message thread's: merged here for the channel
    // count of the current layout (what the live list holds), it waits there.
    // A layout applied meanwhile is followed there by the second merge.
    const auto plugin = state.getChildWithName(IDs::pluginState);
    if (plugin.isValid())
    {
        auto merged = PluginStateReplacingService::withChannelCount(plugin, numChannelsOfCurrentLayout());
        const std::scoped_lock guard(pendingLock);
        pendingPluginState = std::move(merged);
        ++pendingGeneration;
    }

    // Parameters may be set from any thread.
    takeParameters(state);

    if (plugin.isValid())
    {
        juce::WeakReference<PluginProcessor> weakThis(this);
        juce::MessageManager::callAsync(
            [weakThis]
            {
                if (auto* processor = weakThis.get())
                    processor->applyPendingPluginState();
            });
    }
}

template <Edition edition> void PluginProcessor<edition>::takeParameters(juce::ValueTree state)
{
    auto parameters = state.getChildWithName(IDs::parameters);
    if (!parameters.isValid())
        return;

    // The stored tree itself becomes the parameter state's, but leaves the
    // decoded state first: that is dropped later, outside the restore lock,
    // and would otherwise tell the tree of its parent's end while another
    // restore hands the parameter state a new one.
    state.removeChild(parameters, nullptr);
    parameterState.replaceState(parameters);
}

template <Edition edition> void PluginProcessor<edition>::applyPendingPluginState()
{
    juce::ValueTree pending;
    std::uint64_t generation = 0;
    {
        const std::scoped_lock guard(pendingLock);
        pending = pendingPluginState;
        generation = pendingGeneration;
    }

    // An earlier call applied the last restore already, or a restore on the
    // message thread superseded it.
    if (!pending.isValid())
        return;

    pluginStateReplacingService->replacePluginState(pending);

    const std::scoped_lock guard(pendingLock);
    if (pendingGeneration == generation)
        pendingPluginState = {};
}

template <Edition edition>
bool PluginProcessor<edition>::isBusesLayoutSupported(const BusesLayout& layout) const
{
    return BusLayouts::isSupported(layout, BusLayouts::hostIsAbletonLive());
}

template <Edition edition>
bool PluginProcessor<edition>::applyBusLayouts(const BusesLayout& layout)
{
    // The channel list is the message thread's too.
    const MessageThreadExclusion::Scope exclusion;

    {
        const std::scoped_lock applying(layoutLock);
        if (!juce::AudioProcessor::applyBusLayouts(layout))
            return false;
    }

    gracefulMainProcessor->setBusesLayout(getBusesLayout());

    std::vector<bool> flags;
    for (const auto& info : getChannelInfoListOf(getBusesLayout()))
        flags.push_back(info.isLFE);
    pluginState.channelList()->replaceChannels(flags);
    return true;
}

template <Edition edition>
ChannelInfoList PluginProcessor<edition>::getChannelInfoListOf(const BusesLayout& layout) const
{
    return BusLayouts::channelInfoListOf(layout);
}

template class PluginProcessor<Edition::standard>;

} // namespace kelvane

// The framework's plug-in clients create every instance through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new kelvane::PluginProcessor<kelvane::Edition::standard>();
}
