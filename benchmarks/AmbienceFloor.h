#pragma once

// The ambience treatment written as plainly fast as the product's instruction
// set allows, to show what the chain could cost at best: the same arithmetic
// per sample as the chain (split, low-pass recursion, delay line with two
// whole-sample heads and their cross-fade, ambience and output gain ramps),
// with all full-range channels side by side in SSE registers, four per
// register, and no branch inside the sample loops. Written for x86-64 (SSE2).
//
// Every channel delay of the chain gets the same settings from the same start,
// so its heads move alike on every channel: here they are computed once per
// sample and the delay lines are interleaved, one register of four channels
// per line slot, so that each head reads one register.

#include "Engine/ChannelInfoList.h"
#include "Engine/LPFProcessor.h"
#include "Engine/LinearSmoothedValue.h"
#include "Engine/LiteAndStandardProcessor.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace kelvane::reference
{

class AmbienceFloor
{
public:
    // The four host parameters in their own units.
    struct Settings
    {
        float ambienceGainDb = 0.0f;
        float lowPassHz = 22000.0f;
        float delayMs = 0.0f;
        float outputGainDb = 0.0f;
    };

    AmbienceFloor(const ChannelInfoList& channels, double sampleRateToUse, int maximumBlockSize)
        : sampleRate(sampleRateToUse)
    {
        for (size_t c = 0; c < channels.size(); ++c)
            (channels[c].isLFE ? lfe : fullRange).push_back(static_cast<int>(c));
        if (fullRange.size() < 2)
        {
            lfe.insert(lfe.end(), fullRange.begin(), fullRange.end());
            fullRange.clear();
        }
        groups = (fullRange.size() + 3) / 4;

        const auto block = static_cast<size_t>(maximumBlockSize);
        mean.assign(block + 4, 0.0f);
        outputRamp.assign(block + 4, 1.0f);
        parts.assign(block * groups + 4, Quad{_mm_setzero_ps()});
        line.assign(lineSize * groups, Quad{_mm_setzero_ps()});
        s1.assign(groups, Quad{_mm_setzero_ps()});
        s2.assign(groups, Quad{_mm_setzero_ps()});
        previousOutput.assign(groups, Quad{_mm_setzero_ps()});
        padding.assign(block + 4, 0.0f);
        lowPass.prepare(sampleRate);

        const auto clampedRate =
            std::min(192000.0f, std::max(1.0f, static_cast<float>(static_cast<int>(sampleRate))));
        samplesPerMs = 0.001f * clampedRate;
        msPerSample = 1000.0f / clampedRate;

        ambienceGainDb.reset(static_cast<int>(std::floor(sampleRate * 0.03)));
        ambienceGainDb.setCurrentAndTargetValue(LiteAndStandardProcessor::gainFloorDb);
        outputGainDb.setCurrentAndTargetValue(0.0f);
    }

    // Out of line, so that profilers count it per block.
    [[gnu::noinline]] void process(float* const* channels, int numSamples, const Settings& settings) noexcept
    {
        const auto ftz = _mm_getcsr();
        _mm_setcsr(ftz | 0x8040); // flush to zero, denormals are zero

        const auto n = static_cast<size_t>(numSamples);
        if (!fullRange.empty())
            processAmbience(channels, n, settings);

        const auto outputStart = LiteAndStandardProcessor::gainOf(outputGainDb.getCurrentValue());
        outputGainDb.setTargetValue(settings.outputGainDb);
        outputGainDb.skip(numSamples);
        fillRamp(outputRamp.data(), n, outputStart,
                 LiteAndStandardProcessor::gainOf(outputGainDb.getCurrentValue()));

        if (!fullRange.empty())
            rebuild(channels, n);
        for (auto c : lfe)
        {
            float* x = channels[c];
            for (size_t i = 0; i < n; ++i)
                x[i] *= outputRamp[i];
        }

        _mm_setcsr(ftz);
    }

private:
    // The delay program's line: 2^20 slots, heads at most half of it away.
    static constexpr size_t lineSize = size_t{1} << 20;
    static constexpr unsigned lineMask = static_cast<unsigned>(lineSize - 1);

    static void fillRamp(float* ramp, size_t n, float start, float end) noexcept
    {
        // The framework's ramp: the gain grows by a fixed step after every sample.
        const auto increment = start == end ? 0.0f : (end - start) / static_cast<float>(n);
        for (size_t i = 0; i < n; ++i)
        {
            ramp[i] = start;
            start += increment;
        }
    }

    const float* channelOrPadding(float* const* channels, size_t index) const noexcept
    {
        return index < fullRange.size() ? channels[fullRange[index]] : padding.data();
    }

    void processAmbience(float* const* channels, size_t n, const Settings& settings) noexcept
    {
        split(channels, n);

        const auto normalisedCutoff = LiteAndStandardProcessor::normalisedCutoffFor(settings.lowPassHz);
        if (normalisedCutoff != lastNormalisedCutoff)
        {
            lowPass.setParameters(LPFProcessor::freqParamRange.convertFrom0to1(
                                      std::min(1.0f, std::max(0.0f, normalisedCutoff))),
                                  0.5f);
            lastNormalisedCutoff = normalisedCutoff;
        }

        const auto ambienceStart = LiteAndStandardProcessor::gainOf(ambienceGainDb.getCurrentValue());
        ambienceGainDb.setTargetValue(settings.ambienceGainDb);
        ambienceGainDb.skip(static_cast<int>(n));
        const auto ambienceEnd = LiteAndStandardProcessor::gainOf(ambienceGainDb.getCurrentValue());

        recurse(n, settings.delayMs, ambienceStart, ambienceEnd);
    }

    // mean[i] = sum_j x_j[i] / N; the ambience parts N / (2(N-1)) (mean - x_k),
    // transposed into the interleaved work area, four samples at a time.
    void split(float* const* channels, size_t n) noexcept
    {
        const auto count = fullRange.size();
        const auto inverse = 1.0f / static_cast<float>(count);
        const auto u = 1.0f / (static_cast<float>(count - 1) + static_cast<float>(count - 1));
        const auto scale = static_cast<float>(count) * u;
        const auto vInverse = _mm_set1_ps(inverse);
        const auto vScale = _mm_set1_ps(scale);

        size_t i = 0;
        for (; i + 4 <= n; i += 4)
        {
            auto m = _mm_mul_ps(_mm_loadu_ps(channels[fullRange[0]] + i), vInverse);
            for (size_t j = 1; j < count; ++j)
                m = _mm_add_ps(m, _mm_mul_ps(_mm_loadu_ps(channels[fullRange[j]] + i), vInverse));
            _mm_storeu_ps(mean.data() + i, m);

            for (size_t g = 0; g < groups; ++g)
            {
                __m128 r[4];
                for (size_t l = 0; l < 4; ++l)
                    r[l] = _mm_mul_ps(_mm_sub_ps(m, _mm_loadu_ps(channelOrPadding(channels, 4 * g + l) + i)),
                                      vScale);
                _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
                for (size_t s = 0; s < 4; ++s)
                    parts[(i + s) * groups + g].v = r[s];
            }
        }
        for (; i < n; ++i)
        {
            auto m = channels[fullRange[0]][i] * inverse;
            for (size_t j = 1; j < count; ++j)
                m += channels[fullRange[j]][i] * inverse;
            mean[i] = m;
            for (size_t g = 0; g < groups; ++g)
            {
                alignas(16) float lanes[4];
                for (size_t l = 0; l < 4; ++l)
                    lanes[l] = (m - channelOrPadding(channels, 4 * g + l)[i]) * scale;
                parts[i * groups + g].v = _mm_load_ps(lanes);
            }
        }
    }

    // Per sample: the heads once, then for every register of four channels the
    // low-pass, the line write, the two head reads with their cross-fade and
    // the ambience gain.
    void recurse(size_t n, float delayMs, float gainStart, float gainEnd) noexcept
    {
        const auto zero = _mm_setzero_ps();
        const auto one = _mm_set1_ps(1.0f);
        const auto longest = _mm_set1_ps(static_cast<float>(lineSize / 2));
        const auto wanted = _mm_set1_ps(samplesPerMs * std::min(100.0f, std::max(0.0f, delayMs)));
        const auto inc = _mm_set1_ps(msPerSample / interpolationMs);
        const auto minusInc = _mm_sub_ps(zero, inc);
        const auto fb = _mm_setzero_ps(); // the chain leaves the feedback at 0

        const auto g = _mm_set1_ps(lowPass.g);
        const auto h = _mm_set1_ps(lowPass.h);
        const auto r2g = _mm_set1_ps(lowPass.R2 + lowPass.g);

        const auto gainIncrement =
            gainStart == gainEnd ? 0.0f : (gainEnd - gainStart) / static_cast<float>(n);
        auto gain = _mm_set1_ps(gainStart);
        const auto vGainIncrement = _mm_set1_ps(gainIncrement);

        Quad* const slots = line.data();
        Quad* const work = parts.data();

        for (size_t i = 0; i < n; ++i)
        {
            const auto moving = _mm_cmpneq_ps(step, zero);
            const auto inside = _mm_and_ps(_mm_cmpgt_ps(position, zero), _mm_cmplt_ps(position, one));
            const auto differsA = _mm_cmpneq_ps(wanted, delayA);
            const auto differsB = _mm_cmpneq_ps(wanted, delayB);
            const auto toB = _mm_and_ps(_mm_cmpeq_ps(position, zero), differsA);
            const auto toA = _mm_and_ps(_mm_cmpeq_ps(position, one), differsB);
            const auto starting =
                _mm_or_ps(_mm_and_ps(toB, inc), _mm_andnot_ps(toB, _mm_and_ps(toA, minusInc)));
            const auto newStep =
                _mm_or_ps(_mm_and_ps(moving, _mm_and_ps(inside, step)), _mm_andnot_ps(moving, starting));
            const auto newPosition = _mm_max_ps(_mm_min_ps(_mm_add_ps(position, newStep), one), zero);
            const auto takeA = _mm_and_ps(_mm_cmpge_ps(position, one), differsB);
            const auto takeB = _mm_and_ps(_mm_cmple_ps(position, zero), differsA);
            delayA = _mm_or_ps(_mm_and_ps(takeA, wanted), _mm_andnot_ps(takeA, delayA));
            delayB = _mm_or_ps(_mm_and_ps(takeB, wanted), _mm_andnot_ps(takeB, delayB));
            step = newStep;
            position = newPosition;

            const auto headA =
                static_cast<unsigned>(_mm_cvttss_si32(_mm_min_ps(_mm_max_ps(delayA, zero), longest)));
            const auto headB =
                static_cast<unsigned>(_mm_cvttss_si32(_mm_min_ps(_mm_max_ps(delayB, zero), longest)));
            Quad* const written = slots + (writeIndex & lineMask) * groups;
            const Quad* const readA = slots + ((writeIndex - headA) & lineMask) * groups;
            const Quad* const readB = slots + ((writeIndex - headB) & lineMask) * groups;
            ++writeIndex;

            Quad* const frame = work + i * groups;
            for (size_t k = 0; k < groups; ++k)
            {
                const auto x = frame[k].v;
                const auto hp = _mm_mul_ps(h, _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(r2g, s1[k].v)), s2[k].v));
                const auto bp = _mm_add_ps(_mm_mul_ps(g, hp), s1[k].v);
                s1[k].v = _mm_add_ps(_mm_mul_ps(g, hp), bp);
                const auto lp = _mm_add_ps(_mm_mul_ps(g, bp), s2[k].v);
                s2[k].v = _mm_add_ps(_mm_mul_ps(g, bp), lp);

                written[k].v = _mm_add_ps(lp, _mm_mul_ps(fb, previousOutput[k].v));
                const auto a = readA[k].v;
                const auto out = _mm_add_ps(a, _mm_mul_ps(position, _mm_sub_ps(readB[k].v, a)));
                previousOutput[k].v = out;
                frame[k].v = _mm_mul_ps(out, gain);
            }
            gain = _mm_add_ps(gain, vGainIncrement);
        }

        // The low-pass states snap to 0 within +-1e-8 after every block.
        const auto limit = _mm_set1_ps(1.0e-8f);
        const auto minusLimit = _mm_set1_ps(-1.0e-8f);
        for (size_t k = 0; k < groups; ++k)
        {
            for (auto* state : {&s1[k].v, &s2[k].v})
            {
                const auto small = _mm_and_ps(_mm_cmpge_ps(*state, minusLimit), _mm_cmple_ps(*state, limit));
                *state = _mm_andnot_ps(small, *state);
            }
        }
    }

    // x_k = (mean + g * part_k) times the output gain, four samples at a time.
    void rebuild(float* const* channels, size_t n) noexcept
    {
        const auto count = fullRange.size();
        const auto g = (static_cast<float>(count - 1) * -2.0f) / static_cast<float>(count);
        const auto vg = _mm_set1_ps(g);

        size_t i = 0;
        for (; i + 4 <= n; i += 4)
        {
            const auto m = _mm_loadu_ps(mean.data() + i);
            const auto gain = _mm_loadu_ps(outputRamp.data() + i);
            for (size_t k = 0; k < groups; ++k)
            {
                __m128 r[4];
                for (size_t s = 0; s < 4; ++s)
                    r[s] = parts[(i + s) * groups + k].v;
                _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
                const auto lanes = std::min<size_t>(4, count - 4 * k);
                for (size_t l = 0; l < lanes; ++l)
                    _mm_storeu_ps(channels[fullRange[4 * k + l]] + i,
                                  _mm_mul_ps(_mm_add_ps(m, _mm_mul_ps(r[l], vg)), gain));
            }
        }
        for (; i < n; ++i)
        {
            for (size_t k = 0; k < groups; ++k)
            {
                alignas(16) float lanes[4];
                _mm_store_ps(lanes, parts[i * groups + k].v);
                for (size_t l = 0; l < std::min<size_t>(4, count - 4 * k); ++l)
                    channels[fullRange[4 * k + l]][i] = (mean[i] + lanes[l] * g) * outputRamp[i];
            }
        }
    }

    double sampleRate;
    std::vector<int> fullRange;
    std::vector<int> lfe;
    size_t groups = 0;

    std::vector<float> mean;
    std::vector<float> outputRamp;
    std::vector<float> padding;
    // Four channels' values, one register.
    struct Quad
    {
        __m128 v;
    };
    std::vector<Quad> parts; // per sample, one register per four channels
    std::vector<Quad> line;  // per slot, one register per four channels
    std::vector<Quad> s1, s2, previousOutput;

    LPFProcessor::FilterState lowPass;
    float lastNormalisedCutoff = -1.0f;

    // The chain's delay settings: its interpolation stage parameter at 10 ms
    // reaches the program as 1 + 0.99 * 10 ms.
    float samplesPerMs = 0.0f;
    float msPerSample = 0.0f;
    const float interpolationMs = 1.0f + 99.0f * 0.1f;
    unsigned writeIndex = 0;
    __m128 step = _mm_setzero_ps();
    __m128 position = _mm_setzero_ps();
    __m128 delayA = _mm_setzero_ps();
    __m128 delayB = _mm_setzero_ps();

    LinearSmoothedValue ambienceGainDb;
    LinearSmoothedValue outputGainDb;
};

} // namespace kelvane::reference
