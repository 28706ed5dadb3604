/*
 * Builds the host parameters of the Lite and Standard editions through one shared builder, which
 * fixes each parameter's range, skew, default, unit label and its pair of value-to-text and
 * text-to-value functions. makeParameter picks a builder by type, and the name-taking builders
 * leave the display name to the caller. Typed text has a decimal comma rewritten before it is
 * read.
 */
#include "Engine/ParameterFactory.h"

namespace kelvane
{

namespace
{

// Interval 0 keeps values continuous; the skew maps a normalised position p to start + (end -
// start) * p^(1/skew), so a skew below 1 gives the low end more travel and one above 1 the high
// end.
std::unique_ptr<ParameterFactory::Parameter>
makeFloatParameter(const juce::String& name, float start, float end, float skew, float defaultValue,
                   const juce::String& label, juce::String (*text)(float, int),
                   float (*value)(const juce::String&) = &ParameterFactory::valueOfText)
{
    return std::make_unique<ParameterFactory::Parameter>(
        juce::ParameterID(name, 0), name, juce::NormalisableRange<float>(start, end, 0.0f, skew),
        defaultValue,
        juce::AudioParameterFloatAttributes()
            .withLabel(label)
            .withStringFromValueFunction(text)
            .withValueFromStringFunction(value));
}

// A decimal comma as a point, where the text has no point of its own: "1,234.5"
// keeps its comma, and reads as 1, as before.
juce::String withDecimalPoint(const juce::String& text)
{
    if (text.containsChar('.'))
        return text;
    const auto comma = text.indexOfChar(',');
    // Only the first comma changes: "0,5" reads as 0.5, while "1,2,3" becomes "1.2,3" and reads as
    // 1.2.
    return comma < 0 ? text : text.replaceSection(comma, 1, ".");
}

} // namespace

std::unique_ptr<ParameterFactory::Parameter>
ParameterFactory::makeParameter(LiteAndStandardEditionParameterType type)
{
    switch (type)
    {
    case LiteAndStandardEditionParameterType::ambienceGain:
        return makeAmbienceGainParameter("Ambience Gain");
    case LiteAndStandardEditionParameterType::ambienceLowPass:
        return makeAmbienceLowPassParameter();
    case LiteAndStandardEditionParameterType::ambienceDelay:
        return makeDelayTimeParameter("Ambience Delay");
    case LiteAndStandardEditionParameterType::outputGain:
        return makeGainParameter("Output Gain");
    }
    return nullptr;
}

std::unique_ptr<ParameterFactory::Parameter>
ParameterFactory::makeAmbienceGainParameter(const juce::String& name)
{
    return makeFloatParameter(name, -12.0f, 12.0f, 1.0f, 0.0f, "dB", &gainText);
}

std::unique_ptr<ParameterFactory::Parameter> ParameterFactory::makeAmbienceLowPassParameter()
{
    return makeFloatParameter("Ambience Low Pass", 3000.0f, 22000.0f, 1.0f, 22000.0f, "Hz", &wholeNumberText,
                              &frequencyOfText);
}

std::unique_ptr<ParameterFactory::Parameter>
ParameterFactory::makeDelayTimeParameter(const juce::String& name)
{
    // Skew 0.2 crowds the short delays: the slider's midpoint is 50 * 0.5^5, about 1.56 ms.
    return makeFloatParameter(name, 0.0f, 50.0f, 0.2f, 0.0f, "ms", &twoDecimalText);
}

std::unique_ptr<ParameterFactory::Parameter> ParameterFactory::makeGainParameter(const juce::String& name)
{
    // Skew 3 favours the loud end: the slider's midpoint is -68 + 80 * 0.5^(1/3), about -4.5 dB.
    return makeFloatParameter(name, -68.0f, 12.0f, 3.0f, 0.0f, "dB", &gainText);
}

juce::String ParameterFactory::gainText(float value, int)
{
    // The range's floor of -68 dB, and anything within 0.1 dB above it, shows as "-inf".
    if (value <= -67.9f)
        return "-inf";
    return juce::String(value, 1);
}

juce::String ParameterFactory::wholeNumberText(float value, int)
{
    // The cast truncates toward zero, so 3999.9 Hz shows as "3999".
    return juce::String(static_cast<int>(value));
}

juce::String ParameterFactory::twoDecimalText(float value, int)
{
    return juce::String(value, 2);
}

float ParameterFactory::valueOfText(const juce::String& text)
{
    return withDecimalPoint(text).getFloatValue();
}

float ParameterFactory::frequencyOfText(const juce::String& text)
{
    const auto read = withDecimalPoint(text);
    auto afterNumber = read.getCharPointer();
    // This reads the leading number and moves afterNumber past it, so only the unit remains: "1.5
    // kHz" gives 1.5, the rest trims to "kHz", and the result is 1500.
    const auto number = juce::CharacterFunctions::readDoubleValue(afterNumber);
    const auto unit = juce::String(afterNumber).trim();
    const auto thousands = unit.equalsIgnoreCase("k") || unit.equalsIgnoreCase("kHz");
    return static_cast<float>(thousands ? number * 1000.0 : number);
}

} // namespace kelvane
