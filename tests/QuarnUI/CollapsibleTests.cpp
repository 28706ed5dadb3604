/*
 * Tests the static layout functions of CollapsibleView and CollapsibleContainer with fixed sizes.
 * It also tests a live CollapsibleView whose open state is read from a bool binding on each
 * refresh.
 */
#include "QuarnUI/Sources/Icons/SymbolIcons.h"
#include "QuarnUI/Sources/View/CollapsibleContainer.h"
#include "QuarnUI/Sources/View/CollapsibleView.h"

#include <gtest/gtest.h>

namespace
{

using QuarnUI::CollapsibleContainer;
using QuarnUI::CollapsibleView;
using Rect = juce::Rectangle<float>;

TEST(CollapsibleView, ContentBelowTheHeaderOnlyWhileOpen)
{
    // With width 300, header 300x40 and content 200x100, the content is centred at (300 - 200) / 2
    // = 50. It starts at the header's bottom, so the height is 40 + 100.
    const auto open = CollapsibleView::layout(300, {300, 40}, {200, 100}, true);
    EXPECT_EQ(open.header, Rect(0, 0, 300, 40));
    ASSERT_TRUE(open.content.has_value());
    EXPECT_EQ(*open.content, Rect(50, 40, 200, 100));
    EXPECT_EQ(open.height, 140.0f);

    const auto closed = CollapsibleView::layout(300, {300, 40}, {200, 100}, false);
    EXPECT_FALSE(closed.content.has_value());
    EXPECT_EQ(closed.height, 40.0f) << "nothing is reserved for hidden content";
}

std::unique_ptr<juce::Component> sized(int w, int h)
{
    auto c = std::make_unique<juce::Component>();
    c->setSize(w, h);
    return c;
}

TEST(CollapsibleView, FollowsItsBindingOnEveryRefresh)
{
    bool open = false;
    // The binding refers to the local bool, so assigning it and calling refresh is what opens the
    // view.
    CollapsibleView view(QuarnUI::Binding<bool>::to(open), sized(100, 30), sized(100, 50));
    view.setSize(100, view.getHeight());
    EXPECT_EQ(view.getHeight(), 30);
    EXPECT_FALSE(view.getContentView().isVisible());

    open = true;
    view.refresh();
    EXPECT_EQ(view.getHeight(), 80);
    EXPECT_TRUE(view.getContentView().isVisible());
    // The content sits under the 30-pixel header, giving 30 + 50 = 80 in all.
    EXPECT_EQ(view.getContentView().getBounds(), juce::Rectangle<int>(0, 30, 100, 50));
}

TEST(CollapsibleContainer, HeaderAtTheLeftToggleAtTheRightEnd)
{
    const auto toggle = CollapsibleContainer::toggleSize();
    EXPECT_FLOAT_EQ(toggle.x, QuarnUI::SymbolIcons::chevronSize(13.0f).getWidth() + 40.0f);

    // In a 400 bar, the 100x20 header sits 16 in and is centred as (39 - 20) / 2 = 9.5. The 52x39
    // toggle ends 16 before the right edge, at x 332.
    const auto frames = CollapsibleContainer::headerLayout(400, {100, 20}, {52, 39});
    EXPECT_EQ(frames.height, 39.0f);
    EXPECT_EQ(frames.header, Rect(16, 9.5f, 100, 20));
    EXPECT_EQ(frames.toggle, Rect(400 - 16 - 52, 0, 52, 39));

    // A header too wide for the bar pushes the toggle past the right edge, never over the header.
    const auto crowded = CollapsibleContainer::headerLayout(200, {180, 20}, {52, 39});
    // The 180-wide header ends at 16 + 180, so the toggle starts 8 later, at 204, beyond the 200
    // bar.
    EXPECT_EQ(crowded.toggle.getX(), 16.0f + 180.0f + 8.0f);
}

} // namespace
