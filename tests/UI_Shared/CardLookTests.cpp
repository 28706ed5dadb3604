/*
 * These tests cover the card decoration. boundsForCard grows a card rectangle by the margin on
 * each side, so the card sits at (m, m) at its asked size. Painting clips the content to the
 * rounded corners and draws shadows beyond the card's edges. The shadow area takes no clicks.
 */
#include "QuarnUI/Sources/Theme/Color.h"
#include "UI_Shared/Sources/View/CardLook.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace UI_Shared
{
namespace
{

// Content painted all white, so any non-white pixel inside the card must come from the card's
// clipping.
struct WhiteFill : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
};

TEST(CardLookTest, TheCardIsRoundedAndLiftedByShadowsBeyondIt)
{
    WhiteFill content;
    CardLook card(&content);
    const auto m = CardLook::margin();
    // Shadows are offset 5 points, so the margin has to be larger than that.
    ASSERT_GT(m, 5) << "room for the shadows' 5-point offsets";
    card.setBounds(CardLook::boundsForCard({0, 0, 200, 100}));
    EXPECT_EQ(card.cardBounds(), juce::Rectangle<int>(m, m, 200, 100));

    const auto image = kelvane::test::paintToImage(card);
    using kelvane::test::pixelAt;
    EXPECT_EQ(pixelAt(image, m + 100, m + 50), juce::Colours::white) << "content inside the card";
    EXPECT_NE(pixelAt(image, m, m), juce::Colours::white) << "content clipped at the rounded corner";
    // Two points above the card's top edge, toward its right side.
    EXPECT_GT(pixelAt(image, m + 150, m - 2).getAlpha(), 0) << "the light shadow towards the upper right";
    EXPECT_GT(pixelAt(image, m + 50, m + 102).getAlpha(), 0) << "the dark shadow towards the lower left";

    // Point (1, 1) lies in the margin, where only shadow is drawn.
    EXPECT_FALSE(card.hitTest(1, 1)) << "the shadow takes no click";
    EXPECT_TRUE(card.hitTest(m + 10, m + 10));
}

} // namespace
} // namespace UI_Shared
