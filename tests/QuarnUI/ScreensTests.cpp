#include "QuarnUI/Sources/View/AboutView.h"
#include "QuarnUI/Sources/View/SettingsView.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::AboutView;
using QuarnUI::SettingsView;
using Rect = juce::Rectangle<float>;

TEST(AboutView, BarOnTopThenSpaceAndListShareTheRest)
{
    struct
    {
        Rect card;
        float navHeight;
        Rect nav, list;
    } cases[] = {
        // 500 x 300 card: inner 460 x 260; 30 for the bar, 20 of spacing, 210 shared.
        {{100, 75, 500, 300}, 30, {120, 95, 460, 30}, {120, 250, 460, 105}},
        // A card squeezed below the bar's needs gives the list nothing.
        {{0, 0, 200, 60}, 30, {20, 20, 160, 30}, {20, 40, 160, 0}},
    };
    for (const auto& c : cases)
    {
        const auto frames = AboutView::layout(c.card, c.navHeight);
        EXPECT_EQ(frames.navBar, c.nav);
        EXPECT_EQ(frames.scrollView, c.list);
    }
}

TEST(AboutView, LicencesThenAFlexibleSpaceThenNames)
{
    struct
    {
        std::vector<float> licences, names, tops;
    } cases[] = {
        {{16, 16}, {16, 16, 16}, {0, 21, 42 + 13, 42 + 13 + 21, 42 + 13 + 42}},
        {{}, {16}, {13}},
        {{30}, {}, {0}},
        {{}, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AboutView::listLineTops(c.licences, c.names), c.tops);
}

TEST(SettingsView, BarAndContentCentredInTheCard)
{
    struct
    {
        Rect card;
        float navHeight;
        juce::Point<float> content;
        Rect nav, contentFrame;
    } cases[] = {
        // Inner 440 x 240; 22 + 30 + 100 = 152 high, centred: top at 75 + 30 + 44.
        {{100, 75, 500, 300}, 22, {200, 100}, {130, 149, 440, 22}, {250, 201, 200, 100}},
        // Content wider than the column is narrowed to it.
        {{0, 0, 500, 300}, 22, {600, 40}, {30, 104, 440, 22}, {30, 156, 440, 40}},
        // No content: the bar alone in the middle.
        {{0, 0, 500, 300}, 20, {0, 0}, {30, 125, 440, 20}, {250, 175, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const auto frames = SettingsView::layout(c.card, c.navHeight, c.content);
        EXPECT_EQ(frames.navBar, c.nav);
        EXPECT_EQ(frames.content, c.contentFrame);
    }
}

} // namespace
