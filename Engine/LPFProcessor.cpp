#include "Engine/LPFProcessor.h"

#include <algorithm>
#include <cmath>

namespace kelvane
{

const juce::String LPFProcessor::ParameterIDs::freq{"freq"};
const juce::String LPFProcessor::ParameterIDs::resonance{"resonance"};
const juce::NormalisableRange<float> LPFProcessor::freqParamRange{250.0f, 24000.0f, 0.0f, 1.0f};

namespace
{

std::unique_ptr<juce::AudioParameterFloat> makeStageParameter(const juce::String& id, float start, float end,
                                                              float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat>(juce::ParameterID(id, 0), id,
                                                       juce::NormalisableRange<float>(start, end, 0.0f, 1.0f),
                                                       defaultValue);
}

// Integrator states this close to zero are set to zero after every block, so
// that a decaying tail never turns denormal.
constexpr float stateSnapLimit = 1.0e-8f;

float snapped(float state) noexcept
{
    return (state >= -stateSnapLimit && state <= stateSnapLimit) ? 0.0f : state;
}

// Runs several channels through their filters side by side: the channels are
// independent, so their recursions overlap instead of waiting for each other.
// The arithmetic per sample is the filter's, term for term.
template <size_t Lanes>
void processLanes(LPFProcessor::FilterState* const* states, float* const* channels, int numSamples) noexcept
{
    float g[Lanes], h[Lanes], R2g[Lanes], s1[Lanes], s2[Lanes];
    float* data[Lanes];
    for (size_t l = 0; l < Lanes; ++l)
    {
        g[l] = states[l]->g;
        h[l] = states[l]->h;
        R2g[l] = states[l]->R2 + states[l]->g;
        s1[l] = states[l]->s1;
        s2[l] = states[l]->s2;
        data[l] = channels[l];
    }

    for (int i = 0; i < numSamples; ++i)
    {
        for (size_t l = 0; l < Lanes; ++l)
        {
            const float x = data[l][i];
            const float hp = h[l] * (x - R2g[l] * s1[l] - s2[l]);
            const float bp = g[l] * hp + s1[l];
            s1[l] = g[l] * hp + bp;
            const float lp = g[l] * bp + s2[l];
            s2[l] = g[l] * bp + lp;
            data[l][i] = lp;
        }
    }

    for (size_t l = 0; l < Lanes; ++l)
    {
        states[l]->s1 = s1[l];
        states[l]->s2 = s2[l];
    }
}

} // namespace

LPFProcessor::FilterState::FilterState()
{
    updateCoefficients();
}

void LPFProcessor::FilterState::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    s1 = 0.0f;
    s2 = 0.0f;
    updateCoefficients();
}

void LPFProcessor::FilterState::setParameters(float newCutoff, float newResonance)
{
    cutoff = newCutoff;
    resonance = newResonance;
    updateCoefficients();
}

void LPFProcessor::FilterState::updateCoefficients()
{
    const auto limit = cutoffLimitFor(sampleRate);
    const auto usedCutoff = std::min(static_cast<double>(cutoff), limit);
    g = limit > 0.0 ? static_cast<float>(std::tan((usedCutoff * juce::MathConstants<double>::pi) / sampleRate))
                    : 0.0f;
    R2 = 1.0f / resonance;
    h = static_cast<float>(1.0 / (static_cast<double>(g * g) + (static_cast<double>(R2 * g) + 1.0)));
}

double LPFProcessor::cutoffLimitFor(double sampleRate) noexcept
{
    // Just below half the rate: above 44 kHz this never touches the
    // 22 kHz top of the ambience range.
    return sampleRate > 0.0 ? sampleRate * 0.4999 : 0.0;
}

LPFProcessor::LPFProcessor()
{
    auto freq = makeStageParameter(ParameterIDs::freq, 0.0f, 1.0f, 0.5f);
    auto resonance = makeStageParameter(ParameterIDs::resonance, 0.1f, 6.0f, 0.5f);
    freqParameter = freq.get();
    resonanceParameter = resonance.get();
    addParameter(freq.release());
    addParameter(resonance.release());
}

LPFProcessor::~LPFProcessor() = default;

const juce::String LPFProcessor::getName() const
{
    return "LPF";
}

bool LPFProcessor::isBusesLayoutSupported(const juce::AudioProcessor::BusesLayout& layouts) const
{
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.inputBuses[0].size() == layouts.outputBuses[0].size();
}

void LPFProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    filters.resize(static_cast<size_t>(juce::jmax(0, getTotalNumInputChannels())));
    for (auto& filter : filters)
    {
        filter = std::make_unique<FilterState>();
        filter->prepare(sampleRate);
    }

    lastFreq = -1.0f;
    lastResonance = -1.0f;
}

void LPFProcessor::releaseResources() {}

void LPFProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto freq = freqParameter->get();
    const auto resonance = resonanceParameter->get();

    if (freq != lastFreq || resonance != lastResonance)
    {
        const auto cutoff = freqParamRange.convertFrom0to1(juce::jlimit(0.0f, 1.0f, freq));
        for (auto& filter : filters)
            filter->setParameters(cutoff, resonance);
        lastFreq = freq;
        lastResonance = resonance;
    }

    const auto numChannels = std::min(buffer.getNumChannels(), static_cast<int>(filters.size()));
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto stateAt = [this](int index) { return filters[static_cast<size_t>(index)].get(); };

    int channel = 0;
    for (; channel + 4 <= numChannels; channel += 4)
    {
        FilterState* states[4] = {stateAt(channel), stateAt(channel + 1), stateAt(channel + 2),
                                  stateAt(channel + 3)};
        processLanes<4>(states, channels + channel, numSamples);
    }
    for (; channel + 2 <= numChannels; channel += 2)
    {
        FilterState* states[2] = {stateAt(channel), stateAt(channel + 1)};
        processLanes<2>(states, channels + channel, numSamples);
    }
    if (channel < numChannels)
    {
        FilterState* states[1] = {stateAt(channel)};
        processLanes<1>(states, channels + channel, numSamples);
    }

    for (auto& filter : filters)
    {
        filter->s1 = snapped(filter->s1);
        filter->s2 = snapped(filter->s2);
    }
}

} // namespace kelvane
