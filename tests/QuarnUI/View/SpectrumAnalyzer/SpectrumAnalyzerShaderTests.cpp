#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerBufferTypes.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/SpectrumAnalyzerShader.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace QuarnUI;
using QuarnUI::SpectrumAnalyzer::Shader;

TEST(SpectrumAnalyzerShader, BufferKindsAreBoundAtTheirDeclaredPositions)
{
    using namespace QuarnUI::SpectrumAnalyzer;
    EXPECT_EQ(indexOf(VertexBufferType::vertexPositionBuffer), 0);
    EXPECT_EQ(indexOf(VertexBufferType::yPositionBuffer), 1);
    EXPECT_EQ(indexOf(VertexBufferType::xPositionBuffer), 2);
    EXPECT_EQ(indexOf(VertexBufferType::subdivideLevelBuffer), 3);
    EXPECT_EQ(indexOf(VertexBufferType::drawModeBuffer), 4);
    EXPECT_EQ(indexOf(FragmentBufferType::startColorBuffer), 0);
    EXPECT_EQ(indexOf(FragmentBufferType::endColorBuffer), 1);
    EXPECT_EQ(indexOf(FragmentBufferType::resolutionBuffer), 2);
}

TEST(SpectrumAnalyzerShader, DrawModesFromRawValues)
{
    EXPECT_EQ(makeSpectrumAnalyzerDrawMode(0), SpectrumAnalyzerDrawMode::fill);
    EXPECT_EQ(makeSpectrumAnalyzerDrawMode(1), SpectrumAnalyzerDrawMode::line);
    EXPECT_FALSE(makeSpectrumAnalyzerDrawMode(2).has_value());
    EXPECT_FALSE(makeSpectrumAnalyzerDrawMode(-1).has_value());
}

TEST(SpectrumAnalyzerShader, HermiteWeightsAtKnownParameters)
{
    const Float2 p0{0.0f, 0.0f}, p1{1.0f, 1.0f}, p2{2.0f, 0.0f};
    struct Case
    {
        float t;
        Float2 expected;
    };
    // Q = P0 H0 + P1 H1 + h0 (P1 - P0) + h1 (P2 - P0).
    const Case cases[] = {
        {0.0f, p0},
        {0.5f, {0.5f * 1.0f + 0.125f * 1.0f - 0.125f * 2.0f, 0.5f + 0.125f}},
        {0.25f, {0.15625f + 0.140625f - 0.046875f * 2.0f, 0.15625f + 0.140625f}},
        {1.0f, p1},
    };
    for (const auto& c : cases)
    {
        const auto q = Shader::hermiteInterpolate(p0, p1, p2, c.t);
        EXPECT_NEAR(q.x, c.expected.x, 1.0e-6f) << c.t;
        EXPECT_NEAR(q.y, c.expected.y, 1.0e-6f) << c.t;
    }
}

TEST(SpectrumAnalyzerShader, VerticesFollowTheBinsEightPointsPerInterval)
{
    const std::vector<float> x{0.0f, 0.5f, 1.0f};
    const std::vector<float> y{0.25f, 0.25f, 0.25f};
    constexpr std::int32_t line = 1, fill = 0;

    // Point p = 8 lies exactly on bin 1; both vertices of its pair in line mode.
    for (const std::uint32_t k : {16u, 17u})
    {
        const auto v = Shader::vertexPosition(k, x.data(), y.data(), 3, 8, line);
        EXPECT_NEAR(v.x, 0.0f, 1.0e-6f);
        EXPECT_NEAR(v.y, 0.5f, 1.0e-6f); // 0.25 from the top is +0.5 in device coordinates
        EXPECT_EQ(v.w, 1.0f);
    }
    // Fill mode pulls the lower vertex of each pair to the bottom edge.
    EXPECT_EQ(Shader::vertexPosition(16, x.data(), y.data(), 3, 8, fill).y, -1.0f);
    EXPECT_NEAR(Shader::vertexPosition(17, x.data(), y.data(), 3, 8, fill).y, 0.5f, 1.0e-6f);

    // A flat curve stays flat between bins; x runs monotonically.
    float previousX = -2.0f;
    for (std::uint32_t p = 0; p <= 16; ++p)
    {
        const auto v = Shader::vertexPosition(2 * p + 1, x.data(), y.data(), 3, 8, line);
        EXPECT_NEAR(v.y, 0.5f, 1.0e-6f) << p;
        EXPECT_GE(v.x, previousX);
        previousX = v.x;
    }
}

TEST(SpectrumAnalyzerShader, IndicesPastTheEndRepeatTheLastBin)
{
    const std::vector<float> x{0.0f, 1.0f};
    const std::vector<float> y{1.0f, 0.0f};
    // The last point: p = (B - 1) x 8 = 8, t = 0, sits on the last bin.
    const auto last = Shader::vertexPosition(17, x.data(), y.data(), 2, 8, 1);
    EXPECT_NEAR(last.x, 1.0f, 1.0e-6f);
    EXPECT_NEAR(last.y, 1.0f, 1.0e-6f);
    // Vertices far past the strip read nothing beyond the lists.
    const auto beyond = Shader::vertexPosition(1001, x.data(), y.data(), 2, 8, 1);
    EXPECT_NEAR(beyond.x, 1.0f, 1.0e-6f);
    // No bins at all: a harmless point.
    EXPECT_EQ(Shader::vertexPosition(3, nullptr, nullptr, 0, 8, 1).y, -1.0f);
}

TEST(SpectrumAnalyzerShader, FragmentRunsFromStartAtTheTopToEndAtTheBottom)
{
    const Shader::FragmentResources r{{1.0f, 1.0f, 0.2f, 0.8f}, {0.0f, 1.0f, 0.4f, 0.8f}, 100.0f};
    struct Case
    {
        float y;
        float red;
    };
    const Case cases[] = {{0.0f, 1.0f}, {50.0f, 0.5f}, {100.0f, 0.0f}, {25.0f, 0.75f}};
    for (const auto& c : cases)
    {
        Shader::FragmentIn in;
        in.position = {3.0f, c.y};
        const auto colour = Shader::fragment(in, r);
        EXPECT_NEAR(colour.x, c.red, 1.0e-6f);
        EXPECT_NEAR(colour.y, 1.0f, 1.0e-6f);
        EXPECT_NEAR(colour.w, 0.8f, 1.0e-6f);
    }
}

} // namespace
