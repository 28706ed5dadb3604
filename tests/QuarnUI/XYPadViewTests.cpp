/*
 * Tests for the XY pad view's geometry: the static knob frame for a pad size and an offset, the
 * clamping of each offset coordinate into -1…1 when the view is built, and the margin that keeps a
 * knob on a pad corner inside the component.
 */
#include "QuarnUI/Sources/View/XYPadView.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::XYPadView;
using Rect = juce::Rectangle<double>;

// Only the offset is set. Every other prop keeps its default.
XYPadView::Props propsAt(juce::Point<double> point)
{
    XYPadView::Props props;
    props.offsetFromCenter = point;
    return props;
}

TEST(XYPadView, KnobSizeAndCentre)
{
    struct
    {
        juce::Point<double> pad;
        double x, y;
        juce::Point<double> centre;
        double diameter;
    } cases[] = {
        {{200, 100}, 0.0, 0.0, {100, 50}, 20},  {{200, 100}, 0.5, 0.5, {150, 75}, 20},
        {{200, 100}, 1.0, 1.0, {200, 100}, 20}, {{200, 100}, -1.0, -1.0, {0, 0}, 20},
        {{100, 300}, 1.0, -1.0, {100, 0}, 20},  {{0, 0}, 0.0, 0.0, {0, 0}, 0},
    };
    // Each coordinate maps linearly from -1…1 onto the pad, with -1 at the top or left. On a 200 ×
    // 100 pad, 0.5 gives (0.75 × 200, 0.75 × 100) = (150, 75). The knob is 20 across except on an
    // empty pad, where it shrinks to 0.
    for (const auto& c : cases)
    {
        const auto knob = XYPadView::knobFrame(c.pad, c.x, c.y);
        EXPECT_EQ(knob.getCentre(), c.centre) << c.pad.toString() << " " << c.x << "," << c.y;
        EXPECT_DOUBLE_EQ(knob.getWidth(), c.diameter);
        EXPECT_DOUBLE_EQ(knob.getHeight(), c.diameter);
    }
}

TEST(XYPadView, PointsAreClampedIntoTheUnitSquare)
{
    struct
    {
        juce::Point<double> given, shown;
    } cases[] = {{{2, -3}, {1, -1}}, {{-7, 0.25}, {-1, 0.25}}, {{0.5, 1.5}, {0.5, 1}}, {{0, 0}, {0, 0}}};
    for (const auto& c : cases)
    {
        // Each coordinate is clamped on its own, so (2, -3) becomes (1, -1).
        XYPadView view(propsAt(c.given));
        EXPECT_EQ(juce::Point<double>(view.getOffsetX(), view.getOffsetY()), c.shown) << c.given.toString();
    }
}

TEST(XYPadView, MarginKeepsACornerKnobInsideTheComponent)
{
    XYPadView view(propsAt({2, -3}));
    view.setSize(240, 120);
    const auto pad = view.getPadBounds();
    // The 10-point inset is half the 20-point knob. (2, -3) clamps to the top-right corner (230,
    // 10), so the knob reaches x 240 and y 0.
    EXPECT_EQ(pad, Rect(0, 0, 240, 120).reduced(10.0));
    // Centred on the pad's top-right corner, touching the component's edges.
    EXPECT_EQ(view.getKnobBounds().getCentre(), pad.getTopRight());
    EXPECT_DOUBLE_EQ(view.getKnobBounds().getRight(), 240.0);
    EXPECT_DOUBLE_EQ(view.getKnobBounds().getY(), 0.0);
}

} // namespace
