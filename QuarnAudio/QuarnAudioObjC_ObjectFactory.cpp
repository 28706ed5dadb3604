/*
 * Supplies the process's single stateless factory, built on the first call to instance(). It makes
 * analysers and analyser listeners for the interface.
 */
#include "QuarnAudio/QuarnAudioObjC_ObjectFactory.h"

#include "QuarnAudio/OwnedSpectrumAnalyzerWrapper.h"
#include "QuarnAudio/SpectrumAnalyzerBridgingListenerWrapper.h"

#include <limits>
#include <new>

namespace kelvane
{

const QuarnAudioObjC_ObjectFactory& QuarnAudioObjC_ObjectFactory::instance()
{
    static const QuarnAudioObjC_ObjectFactory factory;
    return factory;
}

std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzer>
QuarnAudioObjC_ObjectFactory::makeSpectrumAnalyzer(juce::int64 numChannels, juce::int64 fftOrder) const
{
    // The analyser stops the process on these; from the interface they are
    // only a failed request.
    if (numChannels < 0 || numChannels > std::numeric_limits<int>::max() || fftOrder < 1 ||
        fftOrder > SpectrumAnalyzer::maxFFTOrder)
        return nullptr;

    // The arguments are checked to fit int before the casts below; for example, 2 channels with
    // order 0 return null before this point. Only bad_alloc becomes null; any other exception from
    // building the analyser propagates.
    try
    {
        return OwnedSpectrumAnalyzerWrapper::create(
            std::make_unique<SpectrumAnalyzer>(static_cast<int>(numChannels), static_cast<int>(fftOrder)));
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

std::shared_ptr<QuarnAudioSwift::ObjCSpectrumAnalyzerListener>
QuarnAudioObjC_ObjectFactory::makeSpectrumAnalyzerListener() const
{
    // Each call makes a new listener bridge object.
    return SpectrumAnalyzerBridgingListenerWrapper::create();
}

} // namespace kelvane
