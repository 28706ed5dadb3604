/*
 * Checks small layout helpers and components from plain numbers: where a navigation bar puts its
 * three items, how a rounded card fits the space offered, how a warning stacks its message over
 * its button, and when the menu state announces a change. The nav bar tests also build a real
 * component from item factories. They record the order in which the factories run and follow an
 * item that resizes. The symbol icon checks test that generated outlines stay inside their area
 * and fill the expected points.
 */
#include "QuarnUI/Sources/Components/CustomNavBar.h"
#include "QuarnUI/Sources/Components/RoundedCard.h"
#include "QuarnUI/Sources/Components/Warning.h"
#include "QuarnUI/Sources/Icons/SymbolIcons.h"
#include "QuarnUI/Sources/State/MenuState.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::CustomNavBar;
using Rect = juce::Rectangle<float>;
using Size = juce::Point<float>;

TEST(CustomNavBar, EndsAtTheEndsAndCentreAtTheCentre)
{
    // Each item is centred vertically in the 40-high bar at y = (40 - h) / 2. Left sits at x 0,
    // right at 400 - w and the centre item at (400 - w) / 2. So a 60-wide centre item goes to 170
    // whatever the end items measure.
    struct
    {
        Size left, centre, right;
        CustomNavBar::Frames expected;
    } cases[] = {
        // A wide left item and a narrow right one leave the centre item in the middle.
        {{200, 30}, {60, 20}, {20, 10}, {{0, 5, 200, 30}, {170, 10, 60, 20}, {380, 15, 20, 10}}},
        {{0, 0}, {100, 40}, {50, 40}, {{0, 20, 0, 0}, {150, 0, 100, 40}, {350, 0, 50, 40}}},
        // Items wider than the bar still keep their sizes.
        {{500, 10}, {10, 10}, {10, 10}, {{0, 15, 500, 10}, {195, 15, 10, 10}, {390, 15, 10, 10}}},
    };
    for (const auto& c : cases)
    {
        const auto frames = CustomNavBar::layout({0, 0, 400, 40}, c.left, c.centre, c.right);
        EXPECT_EQ(frames.left, c.expected.left);
        EXPECT_EQ(frames.center, c.expected.center);
        EXPECT_EQ(frames.right, c.expected.right);
    }
}

TEST(CustomNavBar, BuildsItsItemsInSlotOrderAndPlacesThem)
{
    std::vector<std::string> order;
    // item returns a factory that records its name when the bar calls it, so the test sees the
    // order of the calls.
    auto item = [&order](const char* name, int w, int h)
    {
        return [&order, name, w, h]
        {
            order.push_back(name);
            auto c = std::make_unique<juce::Component>();
            c->setSize(w, h);
            return c;
        };
    };
    CustomNavBar bar({item("left", 120, 20), item("center", 40, 30), item("right", 10, 10)});
    // The ideal height is the tallest item's, 30 here. In a 300-wide bar the centre item goes to
    // (300 - 40) / 2 = 130 and the right item to 300 - 10 = 290.
    bar.setSize(300, bar.getIdealHeight());
    EXPECT_EQ(order, (std::vector<std::string>{"left", "center", "right"}));
    EXPECT_EQ(bar.getHeight(), 30);
    EXPECT_EQ(bar.getLeft()->getBounds(), juce::Rectangle<int>(0, 5, 120, 20));
    EXPECT_EQ(bar.getCenter()->getBounds(), juce::Rectangle<int>(130, 0, 40, 30));
    EXPECT_EQ(bar.getRight()->getBounds(), juce::Rectangle<int>(290, 10, 10, 10));

    // An item that grows is placed again.
    bar.getRight()->setSize(30, 10);
    // The wider item now ends at the bar's right edge, 300 - 30 = 270, without another setSize on
    // the bar.
    EXPECT_EQ(bar.getRight()->getBounds(), juce::Rectangle<int>(270, 10, 30, 10));
}

TEST(CustomNavBar, EmptySlotsAreNothing)
{
    // Three empty factories give no children, and with nothing to measure the ideal height is 0.
    CustomNavBar bar({{}, {}, {}});
    bar.setSize(100, 20);
    EXPECT_EQ(bar.getNumChildComponents(), 0);
    EXPECT_EQ(bar.getIdealHeight(), 0);
}

TEST(RoundedCard, CardTakesTheOfferedSizeUpToItsLimits)
{
    using R = juce::Rectangle<double>;
    // The card takes the smaller of offered size and limit in each dimension and is centred in the
    // offered area. For (10, 20, 700, 450) with limits 500 x 300 it sits at 10 + 200 / 2 = 110 and
    // 20 + 150 / 2 = 95.
    struct
    {
        R offered;
        double maxW, maxH;
        R card;
    } cases[] = {
        {{0, 0, 800, 600}, 300, 200, {250, 200, 300, 200}},
        {{0, 0, 250, 150}, 300, 200, {0, 0, 250, 150}},
        {{0, 0, 800, 150}, 300, 200, {250, 0, 300, 150}},
        {{10, 20, 700, 450}, 500, 300, {110, 95, 500, 300}},
        {{0, 0, 0, 0}, 500, 300, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuarnUI::RoundedCard::cardFrame(c.offered, c.maxW, c.maxH), c.card) << c.offered.toString();
}

TEST(Warning, MessageAboveTheButtonCentredInTheArea)
{
    // Both parts are centred across: (400 - 300) / 2 = 50 and (400 - 40) / 2 = 180. Down the area,
    // the 16-high text, an 8-point gap and the 22-high button make 46. So the stack starts at (300
    // - 46) / 2 = 127 and the button at 127 + 16 + 8 = 151.
    const auto frames = QuarnUI::Warning::layout({0, 0, 400, 300}, {300, 16}, {40, 22});
    EXPECT_EQ(frames.text, Rect(50, 127, 300, 16));
    EXPECT_EQ(frames.button, Rect(180, 151, 40, 22));
}

TEST(MenuState, AnnouncesEveryChangeBeforeItIsStored)
{
    QuarnUI::MenuState state(false);
    std::vector<bool> seenAtAnnouncement;
    // The sink reads the stored value each time a change is announced. Seeing false and then true
    // means each notice comes before the new value lands.
    auto subscription =
        state.objectWillChange.sink([&] { seenAtAnnouncement.push_back(state.isMenuOpen.get()); });
    state.isMenuOpen = true;
    state.isMenuOpen = false;
    EXPECT_EQ(seenAtAnnouncement, (std::vector<bool>{false, true}));
    EXPECT_FALSE(state.isMenuOpen.get());
    // The constructor's argument is the initial value of isMenuOpen.
    EXPECT_TRUE(QuarnUI::MenuState(true).isMenuOpen.get());
}

} // namespace

namespace
{

TEST(SymbolIcons, OutlinesStayInsideTheirAreaAndPointTheRightWay)
{
    // The 24 x 14 area is wider than tall, so each chevron is tested both for its extent and for
    // the half its tip falls in.
    const juce::Rectangle<float> area(10, 10, 24, 14);
    const auto down = QuarnUI::SymbolIcons::chevronDown(area);
    const auto up = QuarnUI::SymbolIcons::chevronUp(area);
    for (const auto* path : {&down, &up})
        EXPECT_TRUE(area.expanded(0.5f).contains(path->getBounds())) << path->getBounds().toString();
    // (Within half a point: the bounds of curved outlines include their control points.)
    // The tip of a downward chevron is at the bottom centre, its open side at the top.
    EXPECT_TRUE(down.contains(area.getCentreX(), area.getBottom() - 2.0f));
    EXPECT_FALSE(down.contains(area.getCentreX(), area.getY() + 2.0f));
    EXPECT_TRUE(up.contains(area.getCentreX(), area.getY() + 2.0f));
    EXPECT_FALSE(up.contains(area.getCentreX(), area.getBottom() - 2.0f));

    const juce::Rectangle<float> square(0, 0, 40, 40);
    // The three probes on the 40 x 40 square's vertical centre line separate the middle dot at y
    // 20, the gap at y 12 and the outer ring at y 1.
    const auto ellipsis = QuarnUI::SymbolIcons::ellipsisCircle(square);
    EXPECT_TRUE(square.expanded(0.5f).contains(ellipsis.getBounds()));
    EXPECT_TRUE(ellipsis.contains(20, 20)) << "the middle dot";
    EXPECT_FALSE(ellipsis.contains(20, 12)) << "between the dots and the ring";
    EXPECT_TRUE(ellipsis.contains(20, 1)) << "the ring";
}

} // namespace
