/*
 * Checks each vdsp routine against the plain scalar formula it stands for, element by element,
 * over float ramps of an odd length so the leftover elements after any vector loop are covered
 * too. Separate tests pin down the reductions, including what they return for an empty range, and
 * the decibel conversion in both of its forms.
 */
#include "Platform/VectorOperations.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

// Odd lengths exercise the tails after the framework's SIMD loops.
constexpr std::size_t kLength = 37;

// Fills kLength values with start + step·i. For example, ramp(-3, 0.17) runs from -3 up to -3 +
// 0.17·36 = 3.12, so it passes through [-1, 1] and vclip has to clamp at both ends.
std::vector<float> ramp(float start, float step)
{
    std::vector<float> v(kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        v[i] = start + step * static_cast<float>(i);
    return v;
}

TEST(VectorOperationsTest, ElementwiseOperationsMatchTheirDefinitions)
{
    const auto a = ramp(-3.0f, 0.17f);
    // This ramp falls from 2 to 2 - 0.11·36 = -1.96 while a rises, so the two cross. vmax then has
    // to take its result from a in some elements and from b in others.
    const auto b = ramp(2.0f, -0.11f);
    std::vector<float> out(kLength), inPlace = b;

    vdsp::vadd(a.data(), b.data(), out.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_FLOAT_EQ(out[i], a[i] + b[i]);

    vdsp::vmul(a.data(), b.data(), out.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_FLOAT_EQ(out[i], a[i] * b[i]);

    vdsp::vsmul(a.data(), 0.5f, out.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_FLOAT_EQ(out[i], a[i] * 0.5f);

    vdsp::vsadd(a.data(), 1.25f, out.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_FLOAT_EQ(out[i], a[i] + 1.25f);

    vdsp::vsma(a.data(), -2.0f, b.data(), out.data(), kLength);
    // Here the output is the same buffer as the addend. The in-place result must still equal the
    // separate result computed just before it.
    vdsp::vsma(a.data(), -2.0f, inPlace.data(), inPlace.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
    {
        EXPECT_FLOAT_EQ(out[i], a[i] * -2.0f + b[i]);
        EXPECT_FLOAT_EQ(inPlace[i], out[i]);
    }

    vdsp::vmax(a.data(), b.data(), out.data(), kLength);
    // The exact comparison holds because vmax only selects one of its two inputs and does no
    // arithmetic on it.
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_EQ(out[i], std::max(a[i], b[i]));

    vdsp::vclip(a.data(), -1.0f, 1.0f, out.data(), kLength);
    for (std::size_t i = 0; i < kLength; ++i)
        EXPECT_EQ(out[i], std::clamp(a[i], -1.0f, 1.0f));

    vdsp::vramp(1.0f, 0.25f, out.data(), kLength);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // The last element is 1 + 0.25·36 = 10, so every step of the ramp is counted.
    EXPECT_FLOAT_EQ(out[kLength - 1], 1.0f + 0.25f * (kLength - 1));

    vdsp::vclr(out.data(), kLength);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
}

TEST(VectorOperationsTest, ReductionsKeepSignAndHandleEmptyRanges)
{
    const std::array<float, 2> negatives{-0.5f, -0.25f};
    EXPECT_EQ(vdsp::maxv(negatives.data(), negatives.size()), -0.25f);
    // On an empty range, maxv gives negative infinity. maxmgv gives 0, and rmsqv below also gives
    // 0.
    EXPECT_EQ(vdsp::maxv(negatives.data(), 0), -std::numeric_limits<float>::infinity());
    // maxmgv compares magnitudes, so -0.5 wins over -0.25 and comes back as +0.5.
    EXPECT_EQ(vdsp::maxmgv(negatives.data(), negatives.size()), 0.5f);
    EXPECT_EQ(vdsp::maxmgv(negatives.data(), 0), 0.0f);

    const std::array<float, 4> square{1.0f, -1.0f, 1.0f, -1.0f};
    EXPECT_FLOAT_EQ(vdsp::rmsqv(square.data(), square.size()), 1.0f);
    EXPECT_EQ(vdsp::rmsqv(square.data(), 0), 0.0f);
}

TEST(VectorOperationsTest, DecibelConversion)
{
    const std::array<float, 4> amplitudes{1.0f, 0.1f, 10.0f, 0.0f};
    std::array<float, 4> db{};
    vdsp::vdbcon(amplitudes.data(), 1.0f, db.data(), db.size());
    EXPECT_FLOAT_EQ(db[0], 0.0f);
    EXPECT_FLOAT_EQ(db[1], -20.0f);
    EXPECT_FLOAT_EQ(db[2], 20.0f);
    EXPECT_TRUE(std::isinf(db[3]) && db[3] < 0.0f);

    // With the flag false, 0.1 converts to -10 dB instead of -20. That is 10·log10 of the ratio to
    // the reference, where the default form uses 20·log10.
    vdsp::vdbcon(amplitudes.data(), 1.0f, db.data(), db.size(), false);
    EXPECT_FLOAT_EQ(db[1], -10.0f);
}

} // namespace
