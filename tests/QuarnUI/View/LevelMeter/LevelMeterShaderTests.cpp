/*
 * Runs the level meter's fragment shader functions directly on the CPU. The tests check the
 * binding positions of its buffer kinds, the gradient parameter, the colour of each fragment, the
 * strict bar edge, the hold line's thickness and the zero-channel case. Positions run from 0 at
 * the top to 1 at the bottom, with the zero-dB line at 0.2385. Colours below and above that line
 * come from two gradients, each given as a start and an end Float4.
 */
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterBufferTypes.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterShader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace QuarnUI;
using QuarnUI::LevelMeter::Shader;

const Float4 negativeStart{0.2f, 1.0f, 0.5f, 1.0f};
const Float4 negativeEnd{0.0f, 1.0f, 0.2f, 1.0f};
const Float4 positiveStart{1.0f, 0.5f, 0.0f, 1.0f};
const Float4 positiveEnd{2.0f, 0.0f, 0.0f, 1.0f};
constexpr float zeroDB = 0.2385f;

void expectColour(Float4 actual, Float4 expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1.0e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1.0e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1.0e-4f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1.0e-4f) << what;
}

Float4 lerp(Float4 start, Float4 end, float s)
{
    // s 0 gives start and s 1 gives end.
    return end * s + start * (1.0f - s);
}

TEST(LevelMeterShader, BufferKindsAreBoundAtTheirDeclaredPositions)
{
    using namespace QuarnUI::LevelMeter;
    EXPECT_EQ(indexOf(VertexBufferType::vertexPositionBuffer), 0);
    EXPECT_EQ(indexOf(VertexBufferType::texCoordBuffer), 1);
    EXPECT_EQ(indexOf(FragmentBufferType::peakHeightsBuffer), 0);
    EXPECT_EQ(indexOf(FragmentBufferType::numChannelsBuffer), 3);
    EXPECT_EQ(indexOf(FragmentBufferType::endColorOfPositiveAreaBuffer), 7);
    EXPECT_EQ(indexOf(FragmentBufferType::zeroDBRelativePositionBuffer), 8);
    // The list must name every fragment buffer kind in index order.
    for (std::size_t i = 0; i < fragmentBufferTypes.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(fragmentBufferTypes[i]), i);
}

TEST(LevelMeterShader, GradientParameterRunsPerAreaFromBottomToZeroDBAndOnToTop)
{
    struct Case
    {
        float v;
        bool negative;
        float s;
    };
    // The negative area runs from the bottom at v 1 (s 0) to zero dB (s 1). The positive area runs
    // from zero dB (s 0) to the top at v 0 (s 1). Each midpoint gives 0.5.
    const Case cases[] = {
        {1.0f, true, 0.0f},    {zeroDB, true, 1.0f}, {(1.0f + zeroDB) / 2.0f, true, 0.5f},
        {zeroDB, false, 0.0f}, {0.0f, false, 1.0f},  {zeroDB / 2.0f, false, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Shader::shiftAndScaleTexCoordY(c.v, zeroDB, c.negative), c.s, 1.0e-5f) << c.v;
}

TEST(LevelMeterShader, FragmentsOfTwoChannels)
{
    // Channel 0: peak at 0.2, RMS at 0.5, hold at 0.1. Channel 1 silent (all at the bottom).
    const std::vector<float> peaks{0.2f, 1.0f}, rms{0.5f, 1.0f}, holds{0.1f, 1.0f};
    const Shader::Inputs inputs{2,           peaks.data(),  rms.data(),  holds.data(), negativeStart,
                                negativeEnd, positiveStart, positiveEnd, zeroDB};
    const auto negativeAt = [](float v)
    { return lerp(negativeStart, negativeEnd, (1.0f - v) / (1.0f - zeroDB)); };
    const auto positiveAt = [](float v)
    { return lerp(positiveStart, positiveEnd, ((1.0f - v) - (1.0f - zeroDB)) / zeroDB); };

    struct Case
    {
        const char* what;
        float u, v;
        Float4 expected;
    };
    // u 0.25 reads channel 0 and u 0.75 reads the silent channel 1. Between the RMS and peak
    // positions the whole colour, alpha included, is halved. The hold line gets the full colour of
    // its area.
    const Case cases[] = {
        {"under the RMS bar: full gradient", 0.25f, 0.8f, negativeAt(0.8f)},
        {"between RMS and peak: half weight", 0.25f, 0.4f, negativeAt(0.4f) * 0.5f},
        {"above the zero-dB line, inside the peak bar", 0.25f, 0.21f, positiveAt(0.21f) * 0.5f},
        {"above the peak: nothing", 0.25f, 0.15f, Float4{}},
        {"on the hold line", 0.25f, 0.1f, positiveAt(0.1f)},
        {"silent channel: nothing", 0.75f, 0.5f, Float4{}},
        {"silent channel: hold line along the bottom edge", 0.75f, 0.999f, negativeAt(0.999f)},
        {"at the column border the right channel counts", 0.5f, 0.8f, Float4{}},
    };
    for (const auto& c : cases)
        expectColour(Shader::shade(c.u, c.v, inputs), c.expected, c.what);
}

TEST(LevelMeterShader, BarsAreStrictlyBelowTheirPositionAndTheHoldLineIsThin)
{
    // A fragment exactly at the bar position stays empty, and one with a slightly larger v is
    // filled.
    EXPECT_EQ(Shader::shouldFillPixel(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(Shader::shouldFillPixel(0.5f, 0.5001f), 1.0f);
    const std::vector<float> bar{0.0f}, silent{1.0f}, hold{0.5f};
    const Shader::Inputs inputs{1,           silent.data(), silent.data(), hold.data(), negativeStart,
                                negativeEnd, positiveStart, positiveEnd,   zeroDB};
    // With the hold at 0.5 and a half thickness of 0.005, v 0.5049 is on the line, while 0.5051
    // and 0.4949 are off it.
    EXPECT_GT(Shader::shade(0.5f, 0.5049f, inputs).w, 0.0f);
    EXPECT_EQ(Shader::shade(0.5f, 0.5051f, inputs).w, 0.0f);
    EXPECT_EQ(Shader::shade(0.5f, 0.4949f, inputs).w, 0.0f);
}

TEST(LevelMeterShader, NoChannelsDrawNothingAndColumnsNeverReadPastTheLists)
{
    // With zero channels the lists are null, and shade returns an empty colour without reading
    // them.
    const Shader::Inputs none{0,           nullptr,       nullptr,     nullptr, negativeStart,
                              negativeEnd, positiveStart, positiveEnd, zeroDB};
    expectColour(Shader::shade(0.5f, 0.5f, none), Float4{}, "no channels");

    const std::vector<float> full{0.0f}, hold{1.0f};
    const Shader::Inputs one{1,           full.data(),   full.data(), hold.data(), negativeStart,
                             negativeEnd, positiveStart, positiveEnd, zeroDB};
    // u = 1 exactly would be column 1 of one: it reads channel 0.
    EXPECT_GT(Shader::shade(1.0f, 0.5f, one).w, 0.0f);
}

} // namespace
