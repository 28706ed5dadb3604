#pragma once

#include "Engine/IGracefulUpdatableMainProcessor.h"
#include "Engine/IMainProcessorFactory.h"

#include <atomic>
#include <memory>

namespace kelvane
{

// Holds the current chain and replaces it without clicks: a renewal request
// fades the output out, the chain for the newest configuration is built,
// prepared and swapped in on the message thread while the output is silent,
// and the output fades back in. Until the first renewal there is no chain and
// audio passes dry.
class GracefulUpdatableMainProcessor : public IGracefulUpdatableMainProcessor
{
public:
    GracefulUpdatableMainProcessor(juce::AudioProcessor* owner, std::unique_ptr<IMainProcessorFactory> factory);
    ~GracefulUpdatableMainProcessor() override;

    bool isSilent() const override;
    int getFadingDuration() const override;
    void onStartFadingOut() override;
    void onStartFadingIn() override;
    void prepareToPlayImpl(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlockImpl(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    void releaseResourcesImpl() override;
    void onBecomeSilent() override;

    void requestToRenewMainProcessor(ChannelInfoList channelInfoList) override;
    const IMainProcessor* getMainProcessor() const override;
    IMainProcessor* getMainProcessor() override;

private:
    juce::AudioProcessor* owner;
    std::unique_ptr<IMainProcessor> mainProcessor;
    std::unique_ptr<IMainProcessorFactory> factory;
    std::atomic<bool> layoutMatched{false};
    ChannelInfoList channelInfoList;
};

} // namespace kelvane
