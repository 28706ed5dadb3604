/*
 * Checks the split view's pure layout and drag rules, then a built view. layout maps a size, bar
 * thickness and divider offset to the top and bottom panes, the bar's fixed home, the bar as moved
 * and a handle centred on it. offsetAfterDrag accepts or rejects a proposed offset. makeSplitView
 * wires the bar-item and pane factories, so the tests can see when they run and where their
 * components end up.
 */
#include "QuarnUI/Sources/View/SplitView.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::SplitView;
using Rect = juce::Rectangle<double>;

// One parameter row: a vertical divider offset and the rectangles layout should give for it.
struct PaneCase
{
    double offsetY;
    Rect top;
    Rect bottom;
    Rect bar;
};

class SplitViewPanes : public ::testing::TestWithParam<PaneCase>
{
};

// A view 300 x 400 with a bar 20 thick: each region is 190 high.
TEST_P(SplitViewPanes, PanesAndBarFollowTheOffset)
{
    const auto& c = GetParam();
    // The top pane is 190 + offset high and the bottom pane starts at 210 + offset, and neither
    // height goes below 0. So offset 500 gives a 690-high top and a 0-high bottom at y 710, and
    // -500 gives a 0-high top. The handle is 100 x 15 centred on the moved bar, at x 100 in a
    // 300-wide view.
    const auto layout = SplitView::layout(300.0, 400.0, 20.0, c.offsetY);
    EXPECT_EQ(layout.top, c.top);
    EXPECT_EQ(layout.bottom, c.bottom);
    EXPECT_EQ(layout.barPlace, Rect(0, 190, 300, 20)) << "the bar's place never moves";
    EXPECT_EQ(layout.bar, c.bar);
    EXPECT_EQ(layout.handle, Rect(100, 0, 100, 15).withCentre(c.bar.getCentre()));
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SplitViewPanes,
    ::testing::Values(PaneCase{0, {0, 0, 300, 190}, {0, 210, 300, 190}, {0, 190, 300, 20}},
                      PaneCase{50, {0, 0, 300, 240}, {0, 260, 300, 140}, {0, 240, 300, 20}},
                      PaneCase{500, {0, 0, 300, 690}, {0, 710, 300, 0}, {0, 690, 300, 20}},
                      PaneCase{-500, {0, 0, 300, 0}, {0, -290, 300, 690}, {0, -310, 300, 20}}));

TEST(SplitView, DragStepsBeyondTheLimitAreIgnored)
{
    // H 400, bar 20, least pane 30: the limit is 160.
    struct
    {
        double y;
        bool taken;
    } cases[] = {{159.9, true}, {-159.9, true}, {0.0, true}, {160.0, false}, {-160.0, false}, {400.0, false}};
    for (const auto& c : cases)
    {
        // The limit is half of 400 - 20 less the least pane size: 190 - 30 = 160. Only offsets
        // strictly inside plus or minus 160 come back, and the x of 7 passes through untouched.
        const auto result = SplitView::offsetAfterDrag(400.0, 20.0, 30.0, {7.0, c.y});
        EXPECT_EQ(result.has_value(), c.taken) << c.y;
        if (result)
        {
            EXPECT_EQ(*result, juce::Point<double>(7.0, c.y)) << "both coordinates are kept";
        }
    }
}

std::unique_ptr<SplitView> makeSplitView(SplitView::Direction direction, double initialY,
                                         std::vector<std::string>* buildOrder = nullptr)
{
    // note records factory calls only when the caller passes a list.
    auto note = [buildOrder](const char* what)
    {
        if (buildOrder != nullptr)
            buildOrder->push_back(what);
    };
    SplitView::Props props;
    props.direction = direction;
    props.dividerThickness = 20.0;
    props.minContentTickness = 30.0;
    props.initailDividerOffset = {0.0, initialY};
    props.contentLeft = [note]
    {
        note("left");
        auto c = std::make_unique<juce::Component>();
        c->setSize(40, 10);
        return c;
    };
    props.contentRight = [note]
    {
        note("right");
        auto c = std::make_unique<juce::Component>();
        c->setSize(30, 10);
        return c;
    };
    // content builds the two panes, while contentLeft and contentRight build the items placed on
    // the bar.
    props.content = [note]
    {
        note("panes");
        return SplitView::Panes(std::make_unique<juce::Component>(), std::make_unique<juce::Component>());
    };
    return std::make_unique<SplitView>(std::move(props));
}

TEST(SplitView, PlacesPanesAndBarItemsAtTheInitialOffset)
{
    std::vector<std::string> order;
    auto view = makeSplitView(SplitView::Direction::column, 50.0, &order);
    // All three factories have run by the time make_unique returns, before any size is set, in the
    // order left, right, panes.
    EXPECT_EQ(order, (std::vector<std::string>{"left", "right", "panes"}));
    view->setSize(300, 400);

    EXPECT_EQ(view->getTop()->getBounds(), juce::Rectangle<int>(0, 0, 300, 240));
    EXPECT_EQ(view->getBottom()->getBounds(), juce::Rectangle<int>(0, 260, 300, 140));
    EXPECT_EQ(view->getBar().getBounds(), juce::Rectangle<int>(0, 240, 300, 20));
    // Bar items sit in bar coordinates, centred in its 20-point height at y (20 - 10) / 2 = 5,
    // with the right one at 300 - 30 = 270. The 15-high handle's y of 2.5 becomes 2 in integer
    // bounds.
    EXPECT_EQ(view->getBar().getLeft()->getBounds(), juce::Rectangle<int>(0, 5, 40, 10));
    EXPECT_EQ(view->getBar().getRight()->getBounds(), juce::Rectangle<int>(270, 5, 30, 10));
    EXPECT_EQ(view->getHandle().getBounds(), juce::Rectangle<int>(100, 2, 100, 15));
}

TEST(SplitView, BothDirectionsStackVertically)
{
    // Row and column give the same vertical stack, so the direction shows only in getDirection.
    for (auto direction : {SplitView::Direction::row, SplitView::Direction::column})
    {
        auto view = makeSplitView(direction, 0.0);
        view->setSize(300, 400);
        EXPECT_EQ(view->getDirection(), direction);
        EXPECT_EQ(view->getTop()->getBounds(), juce::Rectangle<int>(0, 0, 300, 190));
        EXPECT_EQ(view->getBottom()->getBounds(), juce::Rectangle<int>(0, 210, 300, 190));
    }
}

TEST(SplitView, ASizeChangeCentresTheDivider)
{
    auto view = makeSplitView(SplitView::Direction::column, 50.0);
    view->setSize(300, 400);
    EXPECT_EQ(view->getDividerOffset(), juce::Point<double>(0.0, 50.0)) << "the first size is no change";

    // A later height change resets the offset to zero, splitting 500 - 20 into two 240-high panes.
    view->setSize(300, 500);
    EXPECT_EQ(view->getDividerOffset(), juce::Point<double>());
    EXPECT_EQ(view->getTop()->getBounds(), juce::Rectangle<int>(0, 0, 300, 240));
    EXPECT_EQ(view->getBottom()->getBounds(), juce::Rectangle<int>(0, 260, 300, 240));
}

} // namespace
