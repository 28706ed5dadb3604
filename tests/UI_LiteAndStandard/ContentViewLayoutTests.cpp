/*
 * Tests for the content view's static helpers: the layout of the header, panel list, sound field
 * and icon buttons for a window size and a button count; which header buttons each edition gets;
 * and the shape of the documentation address.
 */
#include "UI_LiteAndStandard/Sources/ContentView.h"

#include <gtest/gtest.h>

namespace UI_LiteAndStandard
{
namespace
{

using R = juce::Rectangle<float>;

TEST(ContentViewLayoutTest, MarginsAreFractionsOfTheWindow)
{
    struct Case
    {
        float width, height;
        R header, panelList, soundField;
    };
    // The insets are 5% of the window: 700 × 0.05 = 35 and 450 × 0.05 = 22.5. The panel list
    // starts below the 25-high header and another inset, at 22.5 + 25 + 22.5 = 70, and is 200 ×
    // 350. The sound field starts at 35 + 200 + 35 = 270 and ends at the right inset: 700 − 35 −
    // 270 = 395. At 400 wide the same sum gives 140, which is raised to 250.
    const Case cases[] = {
        // The editor's window: insets 22.5 and 35, the sound field takes the remaining 395.
        {700, 450, {35, 22.5f, 630, 25}, {35, 70, 200, 350}, {270, 70, 395, 350}},
        {1000, 600, {50, 30, 900, 25}, {50, 85, 200, 350}, {300, 85, 650, 350}},
        // Never narrower than 250 points.
        {400, 450, {20, 22.5f, 360, 25}, {20, 70, 200, 350}, {240, 70, 250, 350}},
    };
    for (const auto& c : cases)
    {
        const auto l = ContentView::layout(c.width, c.height, 3);
        EXPECT_EQ(l.header, c.header) << c.width << " x " << c.height;
        EXPECT_EQ(l.panelList, c.panelList) << c.width << " x " << c.height;
        EXPECT_EQ(l.soundField, c.soundField) << c.width << " x " << c.height;
    }
}

TEST(ContentViewLayoutTest, IconButtonsSitAtTheTrailingEdgeTwentyFivePointsApart)
{
    const auto standard = ContentView::layout(700, 450, 3);
    ASSERT_EQ(standard.buttons.size(), 3u);
    // Buttons are 20 points square and start 45 points apart, which leaves 25 between them. The
    // last one ends at 665, the right inset. At y 25 they are centred in the header, which runs
    // from 22.5 to 47.5.
    EXPECT_EQ(standard.buttons[0], R(555, 25, 20, 20));
    EXPECT_EQ(standard.buttons[1], R(600, 25, 20, 20));
    EXPECT_EQ(standard.buttons[2], R(645, 25, 20, 20));

    // A single button takes the trailing slot.
    const auto lite = ContentView::layout(700, 450, 1);
    ASSERT_EQ(lite.buttons.size(), 1u);
    EXPECT_EQ(lite.buttons[0], R(645, 25, 20, 20));
}

TEST(ContentViewLayoutTest, LiteShowsTheInformationButtonAloneStandardAllThree)
{
    struct Case
    {
        juce::int64 edition;
        std::vector<juce::String> symbols, helpTexts;
    };
    // Only edition 1 yields all three buttons, in this order; 0 and 2 yield the information button
    // alone.
    const Case cases[] = {
        {0, {"info.circle"}, {"Information about this plugin"}},
        {1,
         {"info.circle", "questionmark.circle", "gear"},
         {"Information about this plugin", "Open the documentation in your browser", "Settings"}},
        {2, {"info.circle"}, {"Information about this plugin"}},
    };
    for (const auto& c : cases)
    {
        std::vector<juce::String> symbols, helpTexts;
        for (const auto& button : ContentView::headerButtons(c.edition))
        {
            symbols.push_back(button.symbol);
            helpTexts.push_back(button.helpText);
        }
        EXPECT_EQ(symbols, c.symbols) << "edition " << c.edition;
        EXPECT_EQ(helpTexts, c.helpTexts) << "edition " << c.edition;
    }
}

TEST(ContentViewLayoutTest, TheDocumentationLinkOpensTheQuickStartPage)
{
    // Only the address's shape is checked: https, the quick-start path, and no doubled slash where
    // the host meets the path.
    const auto address = ContentView::documentationAddress();
    EXPECT_TRUE(address.endsWith("/docs/lumbrell/quickstart")) << address;
    EXPECT_TRUE(address.startsWith("https://")) << address;
    EXPECT_FALSE(address.contains("//docs/")) << address;
}

} // namespace
} // namespace UI_LiteAndStandard
