/*
 * Free functions that turn the two crossover frequencies and the band gains into plot geometry and
 * slider values, and back again, plus the decibel text and band colours the crossover view shows.
 * Horizontal positions come from the shared logarithmic frequency scale and gains from the decibel
 * axis, flipped so that 0 is the bottom edge. The two write helpers stop either crossover from
 * moving past the other.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/CrossoverHandlesGeometry.h"

#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToDecibels.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/RelativePositionToFreqs.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry
{

Bands bands(float lowMidFreq, float midHighFreq, double width, double height)
{
    // Each crossover is mapped to 0...1 and scaled by width, and each band width is a difference
    // clamped at 0. With width 400 and positions 0.3 and 0.7, the handles sit at 120 and 280 and
    // the bands are 120, 160 and 120 wide. With height 200, the tab is 50 tall and is shifted by
    // -75.
    const double lowMid = position(lowMidFreq);
    const double midHigh = position(midHighFreq);
    return {
        lowMid * width,
        midHigh * width,
        std::max(0.0, lowMid * width),
        std::max(0.0, (midHigh - lowMid) * width),
        std::max(0.0, (1.0 - midHigh) * width),
        height * 0.25,
        (height - height * 0.25) * -0.5,
    };
}

double position(float frequency)
{
    return FreqsToRelativePosition::convert(frequency);
}

float frequency(double value)
{
    return RelativePositionToFreqs::convert(static_cast<float>(value));
}

double gainY(float gain)
{
    // The decibel position is 0 at the top, so subtracting it from 1 gives 1 at +20 dB and 0 at
    // -120 dB.
    return 1.0 - DecibelsToRelativePositions::shared().convert(gain);
}

float gainForValue(double value)
{
    return RelativePositionToDecibels::convert(static_cast<float>(value));
}

float lowMidFrequencyToWrite(double value, float midHighFreq)
{
    const float f = frequency(value);
    // A frequency equal to the other crossover is allowed; only one past it is replaced by that
    // crossover.
    return f > midHighFreq ? midHighFreq : f;
}

float midHighFrequencyToWrite(double value, float lowMidFreq)
{
    const float f = frequency(value);
    return lowMidFreq > f ? lowMidFreq : f;
}

bool isLowMidRaised(float lowMidFreq)
{
    // The position is not clamped, so only a frequency that maps to exactly 1.0 counts; one
    // mapping further right gives false.
    return position(lowMidFreq) == 1.0;
}

bool showsDecibelField(double bandWidth)
{
    return bandWidth > 70.0;
}

juce::String decibelText(float gain)
{
    // std::round sends halves away from zero: -3.25 becomes -32.5, then -33, then -3.3.
    const float rounded = std::round(gain * 10.0f) / 10.0f;
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back, so 2.0 comes out as
    // "2".
    const auto result = std::to_chars(std::begin(text), std::end(text), rounded, std::chars_format::fixed);
    juce::String shown(text, static_cast<size_t>(result.ptr - text));
    // The isfinite check keeps ".0" from being appended to "inf" or "nan", which have no point.
    if (!shown.containsChar('.') && std::isfinite(rounded))
        shown << ".0";
    return shown;
}

const Color& lowBandColor()
{
    static const Color c = Color::fromHex("0A84FF");
    return c;
}

const Color& midBandColor()
{
    static const Color c = Color::fromHex("FF453A");
    return c;
}

const Color& highBandColor()
{
    static const Color c = Color::fromHex("30D158");
    return c;
}

} // namespace QuarnUI::SpectrumAnalyzer::CrossoverHandlesGeometry
