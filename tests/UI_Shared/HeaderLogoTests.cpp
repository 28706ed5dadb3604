/*
 * These tests cover the header logo. A click calls its action once whatever Shift or Alt is held,
 * and a double click also calls it once, but a Command-click never calls it. A logo without an
 * action still takes a click. The layout keeps the emblem and lettering fixed, and the edition
 * text's width only adds to the total width. The product emblem is the largest centred square of
 * its bounds.
 */
#include "UI_Shared/Sources/View/HeaderLogo.h"
#include "UI_Shared/Sources/View/ProductLogo.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace UI_Shared
{
namespace
{

namespace mouse = kelvane::test::mouse;

TEST(HeaderLogoTest, ClicksCallTheActionOnceAndCommandClicksNever)
{
    struct Case
    {
        const char* what;
        juce::ModifierKeys modifiers;
        int clickCount;
        int expectedCalls;
    };
    const Case cases[] = {
        {"click", {}, 1, 1},
        {"Shift-click", juce::ModifierKeys::shiftModifier, 1, 1},
        {"Alt-click", juce::ModifierKeys::altModifier, 1, 1},
        {"Command-click", juce::ModifierKeys::commandModifier, 1, 0},
        {"double click", {}, 2, 1},
    };
    for (const auto& c : cases)
    {
        int calls = 0;
        // The logo is given its edition text and the action to count.
        HeaderLogo logo({"Standard", [&] { ++calls; }});
        kelvane::test::TestWindow window(logo, {100, 100, 400, 20});
        // Point (100, 10) lies inside the 400 by 20 window.
        mouse::click(logo, {100.0f, 10.0f}, c.modifiers, c.clickCount);
        kelvane::test::pumpPending();
        EXPECT_EQ(calls, c.expectedCalls) << c.what;
    }

    // With a null action the click has nothing to call; the test only needs it to complete.
    HeaderLogo withoutAction({"Lite", nullptr});
    kelvane::test::TestWindow window(withoutAction, {100, 100, 400, 20});
    mouse::click(withoutAction, {100.0f, 10.0f});
}

TEST(HeaderLogoTest, TheEditionTextWidensTheHeaderButNotTheEmblemOrTheLettering)
{
    // The argument is the edition text's width; the wide layout is 90 points wider than the narrow
    // one.
    const auto narrow = HeaderLogo::layout(30.0f), wide = HeaderLogo::layout(120.0f);
    EXPECT_EQ(narrow.logo, juce::Rectangle<float>(0, 0, 20, 20));
    EXPECT_EQ(wide.logo, narrow.logo);
    EXPECT_EQ(wide.lettering, narrow.lettering);
    EXPECT_FLOAT_EQ(narrow.lettering.getWidth(), 250.0f);
    EXPECT_NEAR(narrow.lettering.getHeight(), 14.52f, 0.01f);
    EXPECT_FLOAT_EQ(wide.width - narrow.width, 90.0f);
}

TEST(ProductLogoTest, TheEmblemIsTheLargestCentredSquare)
{
    // In 100 by 20 the side is 20, centred at x = (100 - 20) / 2 = 40. The tall case mirrors this
    // on y.
    EXPECT_EQ(ProductLogo::square({0, 0, 100, 20}), juce::Rectangle<float>(40, 0, 20, 20));
    EXPECT_EQ(ProductLogo::square({0, 0, 20, 100}), juce::Rectangle<float>(0, 40, 20, 20));
    // A 20-point emblem gets a ring 0.625 points wide, one thirty-second of its side.
    EXPECT_FLOAT_EQ(ProductLogo::ringWidth(20.0f), 0.625f);
}

} // namespace
} // namespace UI_Shared
