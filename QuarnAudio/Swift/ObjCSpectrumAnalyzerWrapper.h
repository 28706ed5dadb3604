#pragma once

#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzer.h"
#include "JUCEWrappers/Protocols/QuarnAudioSwift/ObjCSpectrumAnalyzerListener.h"
#include "JUCEWrappers/Swift/ObjCAudioBufferWrapper.h"
#include "Platform/Precondition.h"
#include "QuarnAudio/Swift/Factory.h"
#include "QuarnAudio/Swift/ObjCSpectrumDataWrapper.h"
#include "QuarnBasics/Sources/AudioBufferProvider.h"
#include "QuarnBasics/Sources/SpectrumProviderWithPublisher.h"
#include "QuarnBasics/Sources/Utils/AudioBufferUtils.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace QuarnAudioSwift
{

// Feeds every buffer that its provider publishes into an engine spectrum analyser
// and offers the frames as spectra: one vector of binSize magnitudes per channel.
//
// Threads: buffers arrive, are analysed and frames are published on the message
// thread. A new channel count of the provider may be announced on the thread that
// prepares the engine; the analyser is then replaced on the message thread (the
// notice hops there, holding the wrapper weakly), so an analyser is never freed or
// half installed while the message thread feeds it.
template <typename BufferProvider>
requires std::derived_from<BufferProvider,
                           QuarnBasics::AudioBufferProvider<JUCEWrappersSwift::ObjCAudioBufferWrapper>>
class ObjCSpectrumAnalyzerWrapper
    : public QuarnBasics::ObservableObject,
      public virtual QuarnBasics::SpectrumProviderWithPublisher<std::vector<std::vector<float>>>,
      public std::enable_shared_from_this<ObjCSpectrumAnalyzerWrapper<BufferProvider>>
{
public:
    using Spectrum = std::vector<std::vector<float>>;
    using MakeAnalyzerFn = std::function<std::shared_ptr<ObjCSpectrumAnalyzer>(QuarnBasics::Int numChannels)>;

    // 2^13 = 8192 points.
    static constexpr QuarnBasics::Int defaultFFTOrder = 13;

    // The provider must have a channel count now. The listener comes from the
    // factory's makeSpectrumAnalyzerListener.
    static std::shared_ptr<ObjCSpectrumAnalyzerWrapper>
    create(std::shared_ptr<BufferProvider> bufferProvider, MakeAnalyzerFn makeAnalyzerFn,
           std::shared_ptr<ObjCSpectrumAnalyzerListener> listener)
    {
        std::shared_ptr<ObjCSpectrumAnalyzerWrapper> wrapper(new ObjCSpectrumAnalyzerWrapper(
            std::move(bufferProvider), std::move(makeAnalyzerFn), std::move(listener)));
        wrapper->start();
        return wrapper;
    }

    // With analysers of the default order from the shared audio factory.
    static std::shared_ptr<ObjCSpectrumAnalyzerWrapper>
    create(std::shared_ptr<BufferProvider> bufferProvider,
           std::shared_ptr<ObjCSpectrumAnalyzerListener> listener)
    {
        return create(std::move(bufferProvider), defaultMakeAnalyzerFn(), std::move(listener));
    }

    // Asks the factory that the shared slot holds at each call.
    static MakeAnalyzerFn defaultMakeAnalyzerFn()
    {
        return [](QuarnBasics::Int numChannels)
        { return Factory::shared().makeSpectrumAnalyzer(numChannels, defaultFFTOrder); };
    }

    ~ObjCSpectrumAnalyzerWrapper() override
    {
        buffersSubscription.cancel();
        numChannelsSubscription.cancel();
        analyzerObject->removeListener(listenerObject);
    }

    // The latest frame; zeros of the current analyser's shape before the first one.
    Spectrum readSpectrum() const override
    {
        const auto& frame = analyzedFrame.get();
        return frame != nullptr ? frame->bins() : makeZeros();
    }
    Spectrum currentSpectrum() const { return readSpectrum(); }

    Spectrum makeZeros() const
    {
        return QuarnBasics::AudioBufferUtils::makeZeros(analyzerObject->getNumChannels(),
                                                        analyzerObject->getBinSize());
    }

    // Every new frame; a new subscriber first receives the latest one, if any. A frame
    // reaches the subscribers before it is stored: while they handle it, readSpectrum()
    // still gives the previous one.
    QuarnBasics::AnyPublisher<Spectrum> spectrumPublisher() const override
    {
        return analyzedFrame.publisher().compactMap(
            [](const std::shared_ptr<ObjCSpectrumDataWrapper>& frame) -> std::optional<Spectrum>
            {
                if (frame == nullptr)
                    return std::nullopt;
                return frame->bins();
            });
    }

    QuarnBasics::Int binSize() const override { return analyzerObject->getBinSize(); }
    QuarnBasics::Int numChannels() const override { return analyzerObject->getNumChannels(); }
    std::optional<double> sampleRate() const override { return provider->sampleRate(); }
    bool isActive() const override { return provider->isActive(); }

    // The latest frame, or null before the first one.
    const std::shared_ptr<ObjCSpectrumDataWrapper>& analyzed() const noexcept { return analyzedFrame.get(); }
    const std::shared_ptr<BufferProvider>& bufferProvider() const noexcept { return provider; }
    const std::shared_ptr<ObjCSpectrumAnalyzer>& analyzer() const noexcept { return analyzerObject; }
    const std::shared_ptr<ObjCSpectrumAnalyzerListener>& listener() const noexcept { return listenerObject; }

private:
    ObjCSpectrumAnalyzerWrapper(std::shared_ptr<BufferProvider> bufferProviderToUse,
                                MakeAnalyzerFn makeAnalyzer,
                                std::shared_ptr<ObjCSpectrumAnalyzerListener> frameListener)
        : provider(std::move(bufferProviderToUse)), makeAnalyzerFn(std::move(makeAnalyzer)),
          listenerObject(std::move(frameListener))
    {
        KELVANE_PRECONDITION(provider != nullptr, "an analyser wrapper needs a buffer provider");
        KELVANE_PRECONDITION(makeAnalyzerFn != nullptr, "an analyser wrapper needs a way to make analysers");
        KELVANE_PRECONDITION(listenerObject != nullptr, "an analyser wrapper needs a listener");
        const auto channels = provider->numChannels();
        KELVANE_PRECONDITION(channels.has_value(), "the buffer provider has no channel count");
        analyzerObject = makeAnalyzerFn(*channels);
        KELVANE_PRECONDITION(analyzerObject != nullptr, "no analyser was made");
    }

    void start()
    {
        std::weak_ptr<ObjCSpectrumAnalyzerWrapper> weakSelf = this->weak_from_this();

        // Called inside addSamples, on the feeding thread.
        listenerObject->setOnAnalysisFrame(
            [weakSelf](std::shared_ptr<ObjCSpectrumAnalyzer>, std::shared_ptr<ObjCSpectrumData> frame)
            {
                auto wrapped = std::make_shared<ObjCSpectrumDataWrapper>(std::move(frame));
                if (auto self = weakSelf.lock())
                    self->analyzedFrame.set(std::move(wrapped));
            });
        analyzerObject->addListener(listenerObject);

        buffersSubscription = provider->audioBufferPublisher().sink(
            [weakSelf](const JUCEWrappersSwift::ObjCAudioBufferWrapper& buffer)
            {
                if (auto self = weakSelf.lock())
                {
                    // Kept alive for the whole call: a subscriber to the frames may cause a
                    // replacement while this analyser is still working.
                    const auto feeding = self->analyzerObject;
                    feeding->addSamples(buffer.internalBuffer());
                }
            });

        if (const auto counts = provider->numChannelsPublisher())
        {
            numChannelsSubscription = counts->sink(
                [weakSelf, notices = noticeCounter](const QuarnBasics::Int& count)
                {
                    // Notices may come from several threads: only the latest one counts.
                    const auto notice = notices->fetch_add(1) + 1;
                    auto replace = [weakSelf, count, notice]
                    {
                        if (auto self = weakSelf.lock())
                            self->replaceAnalyzer(count, notice);
                    };
                    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
                    if (messageManager != nullptr && messageManager->isThisTheMessageThread())
                        replace();
                    else
                        juce::MessageManager::callAsync(std::move(replace));
                });
        }
    }

    // Message thread only. The last frame of the old analyser stays until the new one
    // delivers its first.
    void replaceAnalyzer(QuarnBasics::Int count, std::uint64_t notice)
    {
        if (notice <= lastAppliedNotice)
            return;
        lastAppliedNotice = notice;

        analyzerObject->removeListener(listenerObject);
        auto replacement = makeAnalyzerFn(count);
        KELVANE_PRECONDITION(replacement != nullptr, "no analyser was made");
        analyzerObject = std::move(replacement);
        analyzerObject->addListener(listenerObject);
    }

    QuarnBasics::Published<std::shared_ptr<ObjCSpectrumDataWrapper>> analyzedFrame{nullptr,
                                                                                   &objectWillChange};
    std::shared_ptr<BufferProvider> provider;
    MakeAnalyzerFn makeAnalyzerFn;
    std::shared_ptr<ObjCSpectrumAnalyzer> analyzerObject;
    std::shared_ptr<ObjCSpectrumAnalyzerListener> listenerObject;
    QuarnBasics::AnyCancellable buffersSubscription;
    QuarnBasics::AnyCancellable numChannelsSubscription;

    std::shared_ptr<std::atomic<std::uint64_t>> noticeCounter =
        std::make_shared<std::atomic<std::uint64_t>>(0);
    std::uint64_t lastAppliedNotice = 0;
};

} // namespace QuarnAudioSwift
