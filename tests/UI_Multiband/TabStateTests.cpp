/*
 * These tests cover the band tab model. They check the raw text and parameter-tree position of
 * low, mid and high, and that parsing is exact. They check that the model starts at mid and that
 * objectWillChange fires before the stored value changes. currentPublisher sends the current value
 * on subscription and then each new one. Values outside the three bands are ignored without any
 * announcement, and asking for their tree position aborts.
 */
#include "UI_Multiband/Sources/View/TabState.h"

#include <gtest/gtest.h>

namespace UI_Multiband
{
namespace
{

using Tab = TabState::Tab;

TEST(TabStateTest, BandsHaveTheirRawTextsAndTreePositions)
{
    struct Case
    {
        Tab tab;
        const char* text;
        int position;
    };
    const Case cases[] = {{Tab::low, "Low", 1}, {Tab::mid, "Mid", 2}, {Tab::high, "High", 3}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(TabState::rawValue(c.tab), c.text);
        EXPECT_EQ(TabState::fromRawValue(c.text), c.tab);
        EXPECT_EQ(TabState::parameterTreePosition(c.tab), c.position);
    }
    // Matching is exact: a change of case, a trailing space, the empty string and any other name
    // all give nullopt.
    for (const auto* text : {"low", "MID", "High ", "", "Side", "Global"})
        EXPECT_EQ(TabState::fromRawValue(text), std::nullopt) << '"' << text << '"';
}

TEST(TabStateTest, StartsAtMidAndAnnouncesBeforeEachChange)
{
    TabState state;
    EXPECT_EQ(state.current(), Tab::mid);

    std::vector<Tab> seenWhileAnnounced;
    auto announcements = state.objectWillChange.sink([&] { seenWhileAnnounced.push_back(state.current()); });
    std::vector<Tab> published;
    auto values = state.currentPublisher().sink([&](Tab tab) { published.push_back(tab); });

    state.setCurrent(Tab::low);
    state.setCurrent(Tab::high);
    EXPECT_EQ(state.current(), Tab::high);
    // The handler reads the old value each time (mid, then low), so the announcement runs before
    // the change is stored.
    EXPECT_EQ(seenWhileAnnounced, (std::vector<Tab>{Tab::mid, Tab::low}));
    // The publisher starts with mid on subscription, then sends each new tab.
    EXPECT_EQ(published, (std::vector<Tab>{Tab::mid, Tab::low, Tab::high}));
}

TEST(TabStateTest, AValueOutsideTheBandsIsNeverSelected)
{
    TabState state;
    state.setCurrent(Tab::low);
    int announcements = 0;
    auto subscription = state.objectWillChange.sink([&] { ++announcements; });
    for (const int outside : {3, -1, 42})
    {
        // Casting 3, -1 and 42 forges tabs outside the enum; each set leaves low in place.
        state.setCurrent(static_cast<Tab>(outside));
        EXPECT_EQ(state.current(), Tab::low);
    }
    EXPECT_EQ(announcements, 0);
    // The death message must contain "low, mid or high".
    EXPECT_DEATH(TabState::parameterTreePosition(static_cast<Tab>(3)), "low, mid or high");
}

} // namespace
} // namespace UI_Multiband
