/*
 * Tests the factory that builds four float parameters: for each type its name, range, skew,
 * default, label and text rules, plus the static helpers that format values and parse typed text.
 * Each call to the factory makes a new parameter. Host-facing calls go through host(), which views
 * a parameter as its juce::AudioProcessorParameter base. Normalised values follow
 * juce::NormalisableRange: the proportion through the range raised to the skew. Text handling is
 * checked both on the helpers directly and through each parameter's getText and getValueForText.
 */
#include "Engine/ParameterFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using kelvane::LiteAndStandardEditionParameterType;
using kelvane::ParameterFactory;

// The framework keeps these calls private on the float parameter itself.
const juce::AudioProcessorParameter& host(const juce::AudioParameterFloat& parameter)
{
    // Binding to the base-class reference makes getText, getValueForText and getDefaultValue
    // callable; virtual dispatch still runs the float parameter's own versions.
    return parameter;
}

// One row per parameter type. normalisedDefault is defaultValue mapped into 0..1 through the range
// and skew.
struct ParameterCase
{
    LiteAndStandardEditionParameterType type;
    const char* name;
    float start;
    float end;
    float skew;
    float defaultValue;
    float normalisedDefault;
    const char* label;
};

class ParameterFactoryTableTest : public ::testing::TestWithParam<ParameterCase>
{
};

TEST_P(ParameterFactoryTableTest, MakesTheParameterOfItsType)
{
    const auto& expected = GetParam();
    auto parameter = ParameterFactory::makeParameter(expected.type);
    ASSERT_NE(parameter, nullptr);

    EXPECT_EQ(parameter->getParameterID(), juce::String(expected.name));
    EXPECT_EQ(parameter->getVersionHint(), 0);
    EXPECT_EQ(parameter->getName(100), juce::String(expected.name));
    EXPECT_EQ(parameter->getLabel(), juce::String(expected.label));
    // Ranges are compared exactly. An interval of 0 means the range is continuous, with no
    // snapping.
    EXPECT_EQ(parameter->range.start, expected.start);
    EXPECT_EQ(parameter->range.end, expected.end);
    EXPECT_EQ(parameter->range.interval, 0.0f);
    EXPECT_EQ(parameter->range.skew, expected.skew);
    EXPECT_FALSE(parameter->range.symmetricSkew);
    EXPECT_EQ(parameter->get(), expected.defaultValue);
    // getDefaultValue answers in normalised form, compared against the row's normalisedDefault.
    EXPECT_NEAR(host(*parameter).getDefaultValue(), expected.normalisedDefault, 1e-6f);
    EXPECT_TRUE(parameter->isAutomatable());
    EXPECT_FALSE(parameter->isDiscrete());
    EXPECT_FALSE(parameter->isBoolean());
    EXPECT_FALSE(parameter->isMetaParameter());
    EXPECT_EQ(parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);

    // Every call makes a new parameter, and each one broadcasts its destruction.
    auto other = ParameterFactory::makeParameter(expected.type);
    EXPECT_NE(other.get(), parameter.get());
    // Each parameter the factory makes has a destruction broadcaster, so watchers can learn when
    // it is deleted.
    EXPECT_NE(juce::getDestructionBroadcaster(parameter.get()), nullptr);
}

// Normalised defaults: gain 0 in -12..12 is 0.5; low pass 22000 is the range end, so 1; delay 0 is
// the range start, so 0 whatever the skew; output gain 0 in -68..12 is (68/80)^3 = 0.85^3 =
// 0.614125.
INSTANTIATE_TEST_SUITE_P(FourParameters, ParameterFactoryTableTest,
                         ::testing::Values(ParameterCase{LiteAndStandardEditionParameterType::ambienceGain,
                                                         "Ambience Gain", -12, 12, 1, 0, 0.5f, "dB"},
                                           ParameterCase{LiteAndStandardEditionParameterType::ambienceLowPass,
                                                         "Ambience Low Pass", 3000, 22000, 1, 22000, 1.0f,
                                                         "Hz"},
                                           ParameterCase{LiteAndStandardEditionParameterType::ambienceDelay,
                                                         "Ambience Delay", 0, 50, 0.2f, 0, 0.0f, "ms"},
                                           ParameterCase{LiteAndStandardEditionParameterType::outputGain,
                                                         "Output Gain", -68, 12, 3, 0, 0.614125f, "dB"}));

struct TextCase
{
    LiteAndStandardEditionParameterType type;
    float value;
    const char* text;
};

class ParameterTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ParameterTextTest, ShowsTheValueInItsUnits)
{
    const auto& expected = GetParam();
    auto parameter = ParameterFactory::makeParameter(expected.type);
    ASSERT_NE(parameter, nullptr);
    // The host's length limit never shortens the text.
    EXPECT_EQ(host(*parameter).getText(parameter->convertTo0to1(expected.value), 2),
              juce::String(expected.text));
}

// Output gain shows -inf at -67.9 and below but a number at -67.8. The gains show one decimal
// (3.26 gives 3.3). The low pass shows a whole number cut toward zero (12345.99 gives 12345). The
// delay shows two decimals (12.345 gives 12.35).
INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterTextTest,
    ::testing::Values(TextCase{LiteAndStandardEditionParameterType::outputGain, -68.0f, "-inf"},
                      TextCase{LiteAndStandardEditionParameterType::outputGain, -67.9f, "-inf"},
                      TextCase{LiteAndStandardEditionParameterType::outputGain, -67.8f, "-67.8"},
                      TextCase{LiteAndStandardEditionParameterType::outputGain, 0.0f, "0.0"},
                      TextCase{LiteAndStandardEditionParameterType::outputGain, 12.0f, "12.0"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceGain, -12.0f, "-12.0"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceGain, 3.26f, "3.3"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceLowPass, 22000.0f, "22000"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceLowPass, 12345.99f, "12345"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceDelay, 50.0f, "50.00"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceDelay, 0.0f, "0.00"},
                      TextCase{LiteAndStandardEditionParameterType::ambienceDelay, 12.345f, "12.35"}));

TEST(ParameterFactoryTest, TextFunctionsFollowTheirRules)
{
    // The -inf cut is made on the raw value: -67.89 lies above -67.9, so it shows as a number,
    // -67.9 after rounding to one decimal.
    EXPECT_EQ(ParameterFactory::gainText(-67.9f, 0), "-inf");
    EXPECT_EQ(ParameterFactory::gainText(-100.0f, 0), "-inf");
    EXPECT_EQ(ParameterFactory::gainText(-67.89f, 0), "-67.9");
    // Whole numbers drop the fraction toward zero, so -3.7 shows as -3, not -4.
    EXPECT_EQ(ParameterFactory::wholeNumberText(-3.7f, 0), "-3");
    EXPECT_EQ(ParameterFactory::twoDecimalText(1.0f, 0), "1.00");
}

// Typed text is read as the number at its start, whatever follows; a decimal
// comma is a point where the text has none, and on the frequency "k" or "kHz"
// after the number (and nothing after them) means thousands.
TEST(ParameterFactoryTest, TypedTextSetsTheValueFromItsLeadingNumber)
{
    struct Case
    {
        const char* text;
        float value;
        float frequency;
    };
    // Worked cases: "1,234.5" has a point, so its comma ends the number at 1. In "1,5,2" the first
    // comma becomes the point and the second ends the number at 1.5. "12kHz, 3", "12 km" and
    // "12k5" have text after the suffix, so they get no thousands. "k12" and "abc" start with no
    // number and read as 0.
    const Case cases[] = {
        {"6 dB", 6.0f, 6.0f},    {"8000Hz", 8000.0f, 8000.0f}, {"-6,5", -6.5f, -6.5f},
        {" 0,5 ms", 0.5f, 0.5f}, {",5", 0.5f, 0.5f},           {"1,234.5", 1.0f, 1.0f},
        {"1.5,2", 1.5f, 1.5f},
        {"1,5,2", 1.5f, 1.5f},   {"12k", 12.0f, 12000.0f},     {"12 kHz", 12.0f, 12000.0f},
        {"1.5k", 1.5f, 1500.0f}, {"1,5 KHZ ", 1.5f, 1500.0f},  {"12K", 12.0f, 12000.0f},
        {"12 Hz", 12.0f, 12.0f}, {"12 km", 12.0f, 12.0f},      {"12kHz, 3", 12.0f, 12.0f},
        {"12k5", 12.0f, 12.0f},  {"k12", 0.0f, 0.0f},          {"abc", 0.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(ParameterFactory::valueOfText(c.text), c.value);
        EXPECT_FLOAT_EQ(ParameterFactory::frequencyOfText(c.text), c.frequency);
    }
    // "-inf" reads as negative infinity, which the output gain maps to its range start, -68, in
    // the loop below.
    EXPECT_EQ(ParameterFactory::valueOfText("-inf"), -std::numeric_limits<float>::infinity());

    // Each parameter reads typed text so: the frequency with its thousands.
    struct TypedCase
    {
        LiteAndStandardEditionParameterType type;
        const char* text;
        float value;
    };
    // Only the low pass reads the thousands suffix; gain and delay keep the leading number of "2k"
    // and "20k". Each result passes through the host's 0..1 value and back, hence the 0.01
    // tolerance.
    for (const auto& c :
         {TypedCase{LiteAndStandardEditionParameterType::ambienceGain, "-6,5", -6.5f},
          TypedCase{LiteAndStandardEditionParameterType::ambienceGain, "2k", 2.0f},
          TypedCase{LiteAndStandardEditionParameterType::ambienceLowPass, "12,5 kHz", 12500.0f},
          TypedCase{LiteAndStandardEditionParameterType::ambienceDelay, "0,5", 0.5f},
          TypedCase{LiteAndStandardEditionParameterType::ambienceDelay, "20k", 20.0f},
          TypedCase{LiteAndStandardEditionParameterType::outputGain, "-inf", -68.0f},
          TypedCase{LiteAndStandardEditionParameterType::outputGain, "-6,5 dB", -6.5f}})
    {
        SCOPED_TRACE(c.text);
        auto parameter = ParameterFactory::makeParameter(c.type);
        EXPECT_NEAR(parameter->convertFrom0to1(host(*parameter).getValueForText(c.text)), c.value, 0.01f);
    }
}

TEST(ParameterFactoryTest, SkewsMapValuesToTheHostsNormalisedValue)
{
    auto delay = ParameterFactory::makeParameter(LiteAndStandardEditionParameterType::ambienceDelay);
    // 25 ms is half of 0..50, so its normalised value is 0.5 raised to the skew 0.2, about 0.87.
    EXPECT_NEAR(delay->convertTo0to1(25.0f), std::pow(0.5f, 0.2f), 1e-6f);
    auto gain = ParameterFactory::makeParameter(LiteAndStandardEditionParameterType::outputGain);
    // -28 dB is 40 of the 80 dB span, so it maps to 0.5^3 = 0.125.
    EXPECT_NEAR(gain->convertTo0to1(-28.0f), std::pow(0.5f, 3.0f), 1e-6f);
}

TEST(ParameterFactoryTest, UnknownTypeGivesNoParameter)
{
    // Casts to 4 and -1 match no type the factory knows, and it returns null instead of a
    // parameter.
    EXPECT_EQ(ParameterFactory::makeParameter(static_cast<LiteAndStandardEditionParameterType>(4)), nullptr);
    EXPECT_EQ(ParameterFactory::makeParameter(static_cast<LiteAndStandardEditionParameterType>(-1)), nullptr);
}

TEST(ParameterFactoryTest, MakersTakeTheNameFromTheirCaller)
{
    // The gain maker uses the caller's text as both ID and display name, while the low-pass maker
    // supplies its own.
    auto parameter = ParameterFactory::makeGainParameter("Input Trim");
    EXPECT_EQ(parameter->getParameterID(), "Input Trim");
    EXPECT_EQ(parameter->getName(100), "Input Trim");
    EXPECT_EQ(ParameterFactory::makeAmbienceLowPassParameter()->getParameterID(), "Ambience Low Pass");
}

} // namespace
