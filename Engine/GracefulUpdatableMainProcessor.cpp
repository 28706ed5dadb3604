/*
 * Keeps the current chain and renews it. A request stores the newest channel list and starts a
 * fade-out. Once the base reports silence, onBecomeSilent builds a chain through the factory for
 * the owner's layout, prepares it if the holder is prepared, swaps it in and resumes. The Impl
 * hooks forward host calls to the chain, processing only while the layouts matched.
 */
#include "Engine/GracefulUpdatableMainProcessor.h"

#include "Platform/Precondition.h"

namespace kelvane
{

GracefulUpdatableMainProcessor::GracefulUpdatableMainProcessor(juce::AudioProcessor* ownerToUse,
                                                               std::unique_ptr<IMainProcessorFactory> factoryToUse)
    : owner(ownerToUse), factory(std::move(factoryToUse))
{
    KELVANE_PRECONDITION(owner != nullptr, "the renewal holder builds chains for its owner");
    KELVANE_PRECONDITION(factory != nullptr, "the renewal holder needs a chain factory");
}

GracefulUpdatableMainProcessor::~GracefulUpdatableMainProcessor()
{
    // No renewal may start while the chain and the factory go away.
    stopWatchingForSilence();
}

bool GracefulUpdatableMainProcessor::isSilent() const
{
    return renewalState.load() == silent;
}

int GracefulUpdatableMainProcessor::getFadingDuration() const
{
    return fadeLengthFor(getSampleRate());
}

void GracefulUpdatableMainProcessor::onStartFadingOut() {}

void GracefulUpdatableMainProcessor::onStartFadingIn() {}

void GracefulUpdatableMainProcessor::prepareToPlayImpl(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (mainProcessor == nullptr)
        return;

    // A host that prepares with a layout other than the one the chain was built for gets dry audio
    // until the next renewal.
    layoutMatched.exchange(getBusesLayout() == mainProcessor->getBusesLayout());
    mainProcessor->prepareToPlay(sampleRate, maximumExpectedSamplesPerBlock);
}

void GracefulUpdatableMainProcessor::processBlockImpl(juce::AudioBuffer<float>& buffer,
                                                      juce::MidiBuffer& midiMessages)
{
    if (mainProcessor != nullptr && layoutMatched.load())
        mainProcessor->processBlock(buffer, midiMessages);
}

void GracefulUpdatableMainProcessor::releaseResourcesImpl()
{
    if (mainProcessor != nullptr)
        mainProcessor->releaseResources();
}

void GracefulUpdatableMainProcessor::onBecomeSilent()
{
    const auto layout = owner->getBusesLayout();

    auto channels = channelInfoList;
    // Padded with non-LFE entries or cut to the owner's output count: two flags and six outputs
    // give four more plain channels.
    channels.resize(static_cast<size_t>(juce::jmax(0, owner->getTotalNumOutputChannels())), ChannelInfo{});

    auto chain = factory->create(owner, layout, std::move(channels));
    // Unprepared, the host's next prepare prepares it at the rate it plays at.
    if (isPreparedToPlay())
        chain->prepareToPlay(getSampleRate(), getBlockSize());
    // The old chain is destroyed here on the message thread, while the output is silent.
    mainProcessor = std::move(chain);
    layoutMatched.exchange(true);

    if (renewalState.exchange(running) != running)
        onStartFadingIn();
}

void GracefulUpdatableMainProcessor::requestToRenewMainProcessor(ChannelInfoList newChannelInfoList)
{
    channelInfoList = std::move(newChannelInfoList);

    for (;;)
    {
        auto state = renewalState.load();
        // fadingOut (0) and silent (1) mean a renewal is under way; the call returns, and
        // onBecomeSilent still uses the list just stored.
        if (static_cast<std::uint32_t>(state) < 2u)
            return;

        if (renewalState.compare_exchange_strong(state, fadingOut))
        {
            watchForSilence();
            onStartFadingOut();
            return;
        }
    }
}

const IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor() const
{
    return mainProcessor.get();
}

IMainProcessor* GracefulUpdatableMainProcessor::getMainProcessor()
{
    return mainProcessor.get();
}

} // namespace kelvane
