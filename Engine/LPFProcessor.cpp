/*
 * Low-pass filtering for any number of channels, with one FilterState per input channel built by
 * prepareToPlay, which must run before processBlock can do anything. Each block reads the "freq"
 * (0 to 1) and "resonance" parameters and recomputes coefficients only when either has changed,
 * mapping "freq" to Hz through freqParamRange. It then passes the channels in batches of up to
 * eight to processGroups, which has an SSE form and a plain float form computing the same terms.
 * Finally it snaps near-zero integrator states.
 */
#include "Engine/LPFProcessor.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <immintrin.h>
    // Chooses the SSE form of processGroups: defined when the compiler reports SSE2 or targets x64
    // with MSVC.
    #define KELVANE_LPF_SSE 1
#endif

namespace kelvane
{

const juce::String LPFProcessor::ParameterIDs::freq{"freq"};
const juce::String LPFProcessor::ParameterIDs::resonance{"resonance"};
// Linear mapping (interval 0, skew 1) from the 0-to-1 "freq" value to Hz: for example 0.5 gives
// 250 + 0.5 * 23750 = 12125 Hz.
const juce::NormalisableRange<float> LPFProcessor::freqParamRange{250.0f, 24000.0f, 0.0f, 1.0f};

namespace
{

// Builds a linear float parameter whose ID (version hint 0) and display name are both the given
// text.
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

// Example: 5e-9 and -1e-8 both become 0, while 2e-8 is kept.
float snapped(float state) noexcept
{
    return (state >= -stateSnapLimit && state <= stateSnapLimit) ? 0.0f : state;
}

#ifdef KELVANE_LPF_SSE
// Runs channels through their filters side by side, four to a register and
// Groups registers at once: the channels are independent, so their recursions
// overlap instead of waiting for each other. Samples are taken four at a time
// and turned so that each register holds one sample of four channels. The
// arithmetic per sample is the filter's, term for term; lanes without a
// channel run on silence and are not written back.
template <size_t Groups>
void processGroups(LPFProcessor::FilterState* const* states, float* const* channels, int numChannels,
                   int numSamples) noexcept
{
    // One lane per channel: one group gives 4 lanes, two groups give 8.
    constexpr size_t lanes = 4 * Groups;
    const auto used = static_cast<size_t>(numChannels);
    // Zero-filled, so lanes without a channel have g = h = 0 and zero state, and they compute
    // zeros rather than garbage or NaN.
    alignas(16) float g[lanes] = {}, h[lanes] = {}, r2g[lanes] = {}, s1[lanes] = {}, s2[lanes] = {};
    for (size_t l = 0; l < used; ++l)
    {
        g[l] = states[l]->g;
        h[l] = states[l]->h;
        // R2 + g is combined once here, because the high-pass term uses it as a single factor: hp
        // = h * (x - (R2 + g) * s1 - s2).
        r2g[l] = states[l]->R2 + states[l]->g;
        s1[l] = states[l]->s1;
        s2[l] = states[l]->s2;
    }

    // Aligned loads are valid because the arrays are 16-byte aligned and each group starts at a
    // multiple of four floats.
    __m128 vg[Groups], vh[Groups], vr2g[Groups], vs1[Groups], vs2[Groups];
    for (size_t k = 0; k < Groups; ++k)
    {
        vg[k] = _mm_load_ps(g + 4 * k);
        vh[k] = _mm_load_ps(h + 4 * k);
        vr2g[k] = _mm_load_ps(r2g + 4 * k);
        vs1[k] = _mm_load_ps(s1 + 4 * k);
        vs2[k] = _mm_load_ps(s2 + 4 * k);
    }

    // One sample for the four channels of group k: band-pass and low-pass come from the two
    // trapezoidal integrators, and each state advances by g times its input again (s1 = bp + g *
    // hp, s2 = lp + g * bp). Returns the low-pass output.
    const auto step = [&](size_t k, __m128 x) noexcept
    {
        const auto hp = _mm_mul_ps(vh[k], _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(vr2g[k], vs1[k])), vs2[k]));
        const auto bp = _mm_add_ps(_mm_mul_ps(vg[k], hp), vs1[k]);
        vs1[k] = _mm_add_ps(_mm_mul_ps(vg[k], hp), bp);
        const auto lp = _mm_add_ps(_mm_mul_ps(vg[k], bp), vs2[k]);
        vs2[k] = _mm_add_ps(_mm_mul_ps(vg[k], bp), lp);
        return lp;
    };

    const auto samples = static_cast<size_t>(numSamples);
    size_t i = 0;
    // Main loop over whole runs of four samples; the last numSamples % 4 samples are handled after
    // it.
    for (; i + 4 <= samples; i += 4)
    {
        __m128 rows[Groups][4];
        for (size_t k = 0; k < Groups; ++k)
        {
            for (size_t l = 0; l < 4; ++l)
                rows[k][l] = 4 * k + l < used ? _mm_loadu_ps(channels[4 * k + l] + i) : _mm_setzero_ps();
            // Before the transpose, rows[k][l] holds four consecutive samples of one channel;
            // after it, rows[k][s] holds sample s of the group's four channels.
            _MM_TRANSPOSE4_PS(rows[k][0], rows[k][1], rows[k][2], rows[k][3]);
        }
        // Samples form the outer loop and groups the inner one, so the two groups' recursions for
        // the same sample are issued back to back and can overlap.
        for (size_t s = 0; s < 4; ++s)
            for (size_t k = 0; k < Groups; ++k)
                rows[k][s] = step(k, rows[k][s]);
        for (size_t k = 0; k < Groups; ++k)
        {
            // Transposes back to four samples per channel and stores only lanes that belong to a
            // real channel.
            _MM_TRANSPOSE4_PS(rows[k][0], rows[k][1], rows[k][2], rows[k][3]);
            for (size_t l = 0; l < 4 && 4 * k + l < used; ++l)
                _mm_storeu_ps(channels[4 * k + l] + i, rows[k][l]);
        }
    }
    // Leftover samples one frame at a time: for 130 samples, 128 go through the loop above and 2
    // through this one.
    for (; i < samples; ++i)
    {
        alignas(16) float frame[lanes] = {};
        for (size_t l = 0; l < used; ++l)
            frame[l] = channels[l][i];
        for (size_t k = 0; k < Groups; ++k)
            _mm_store_ps(frame + 4 * k, step(k, _mm_load_ps(frame + 4 * k)));
        for (size_t l = 0; l < used; ++l)
            channels[l][i] = frame[l];
    }

    // Writes the integrator states back to the filters so the next block continues from them.
    for (size_t k = 0; k < Groups; ++k)
    {
        _mm_store_ps(s1 + 4 * k, vs1[k]);
        _mm_store_ps(s2 + 4 * k, vs2[k]);
    }
    for (size_t l = 0; l < used; ++l)
    {
        states[l]->s1 = s1[l];
        states[l]->s2 = s2[l];
    }
}
#else
// Without SSE the lanes run one after the other in plain float arithmetic,
// the same terms in the same order.
template <size_t Groups>
void processGroups(LPFProcessor::FilterState* const* states, float* const* channels, int numChannels,
                   int numSamples) noexcept
{
    // Each channel runs its whole block before the next one starts; this gives the same results as
    // the SSE lanes.
    for (int l = 0; l < numChannels; ++l)
    {
        auto& state = *states[l];
        const auto g = state.g, h = state.h, r2g = state.R2 + state.g;
        auto s1 = state.s1, s2 = state.s2;
        float* data = channels[l];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto hp = h * (data[i] - r2g * s1 - s2);
            const auto bp = g * hp + s1;
            s1 = g * hp + bp;
            const auto lp = g * bp + s2;
            s2 = g * bp + lp;
            data[i] = lp;
        }
        state.s1 = s1;
        state.s2 = s2;
    }
}
#endif

} // namespace

LPFProcessor::FilterState::FilterState()
{
    // Coefficients start from the defaults (44100 Hz, 1000 Hz cutoff, resonance 0.70710677) until
    // prepare or setParameters runs.
    updateCoefficients();
}

// Clears both integrators, so a new rate never starts from state left by the old one.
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

// Example: at 48000 Hz with a 12000 Hz cutoff and resonance 0.5, g = tan(pi / 4) = 1, R2 = 2 and h
// = 1 / (1 + 2 + 1) = 0.25. When the rate is not positive, the limit is 0 and g is set to 0
// without dividing by the rate.
void LPFProcessor::FilterState::updateCoefficients()
{
    const auto limit = cutoffLimitFor(sampleRate);
    const auto usedCutoff = std::min(static_cast<double>(cutoff), limit);
    g = limit > 0.0 ? static_cast<float>(std::tan((usedCutoff * juce::MathConstants<double>::pi) / sampleRate))
                    : 0.0f;
    R2 = 1.0f / resonance;
    h = static_cast<float>(1.0 / (static_cast<double>(g * g) + (static_cast<double>(R2 * g) + 1.0)));
}

// At 48000 Hz the limit is 23995.2 Hz, so the 24000 Hz top of freqParamRange is pulled down
// slightly.
double LPFProcessor::cutoffLimitFor(double sampleRate) noexcept
{
    // Just below half the rate: above 44 kHz this never touches the
    // 22 kHz top of the ambience range.
    return sampleRate > 0.0 ? sampleRate * 0.4999 : 0.0;
}

LPFProcessor::LPFProcessor()
{
    // The stage parameters: "freq" runs from 0 to 1, "resonance" from 0.1 to 6, and both default
    // to 0.5. Raw pointers are taken before ownership passes to addParameter.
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
    // Accepts exactly one input bus and one output bus with equal channel counts.
    return layouts.inputBuses.size() == 1 && layouts.outputBuses.size() == 1
           && layouts.inputBuses[0].size() == layouts.outputBuses[0].size();
}

void LPFProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    setRateAndBufferSizeDetails(sampleRate, maximumExpectedSamplesPerBlock);

    // One new filter per input channel at the new rate. Its cutoff and resonance are the defaults
    // until the next processBlock applies the parameters.
    filters.resize(static_cast<size_t>(juce::jmax(0, getTotalNumInputChannels())));
    for (auto& filter : filters)
    {
        filter = std::make_unique<FilterState>();
        filter->prepare(sampleRate);
    }

    // -1 lies outside both parameter ranges, so the next block always pushes the parameter values
    // into the new filters.
    lastFreq = -1.0f;
    lastResonance = -1.0f;
}

void LPFProcessor::releaseResources() {}

void LPFProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto freq = freqParameter->get();
    const auto resonance = resonanceParameter->get();

    // Exact comparison: coefficients, including a tan() call per filter, are recomputed only on
    // blocks where a value changed.
    if (freq != lastFreq || resonance != lastResonance)
    {
        // The clamp keeps the Hz value inside 250 to 24000 even if "freq" falls outside 0 to 1.
        const auto cutoff = freqParamRange.convertFrom0to1(juce::jlimit(0.0f, 1.0f, freq));
        for (auto& filter : filters)
            filter->setParameters(cutoff, resonance);
        lastFreq = freq;
        lastResonance = resonance;
    }

    // Channels beyond the filters built in prepareToPlay pass through untouched; with no filters
    // nothing is processed.
    const auto numChannels = std::min(buffer.getNumChannels(), static_cast<int>(filters.size()));
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto stateAt = [this](int index) { return filters[static_cast<size_t>(index)].get(); };

    // Eight channels at a time keep two recursions in flight; the rest in one
    // register.
    std::array<FilterState*, 8> states{};
    // Example: 10 channels give a batch of 8 through processGroups<2> and a batch of 2 through
    // processGroups<1>. Any batch of 5 to 8 channels uses two registers.
    for (int channel = 0; channel < numChannels; channel += 8)
    {
        const auto count = std::min(8, numChannels - channel);
        for (int l = 0; l < count; ++l)
            states[static_cast<size_t>(l)] = stateAt(channel + l);
        if (count > 4)
            processGroups<2>(states.data(), channels + channel, count, numSamples);
        else
            processGroups<1>(states.data(), channels + channel, count, numSamples);
    }

    // Done after every block, whichever path ran.
    for (auto& filter : filters)
    {
        filter->s1 = snapped(filter->s1);
        filter->s2 = snapped(filter->s2);
    }
}

} // namespace kelvane
