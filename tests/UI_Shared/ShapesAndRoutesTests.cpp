/*
 * Tests for shared UI pieces: how modal routes map to path strings, how the navigator keeps its
 * history and announces changes, how the product lettering outline scales, and which named
 * line-art symbols exist. Every check is on a plain value, with no component on screen. The
 * navigator test counts change announcements through a sink, so it checks both the resulting path
 * and which calls announce.
 */
#include "Platform/Router/Navigator.h"
#include "UI_Shared/Sources/Constants/ModalPath.h"
#include "UI_Shared/Sources/View/ProductNameShape.h"
#include "UI_Shared/Sources/View/SystemSymbols.h"

#include <gtest/gtest.h>

namespace UI_Shared
{
namespace
{

// pathText and makeModalPath are inverses for known routes. makeModalPath returns an empty
// optional for the root "/" and for "/About", so matching is case-sensitive.
TEST(ModalPathTest, PathTextsBothWays)
{
    EXPECT_EQ(pathText(ModalPath::none), "/none");
    EXPECT_EQ(pathText(ModalPath::about), "/about");
    EXPECT_EQ(pathText(ModalPath::settings), "/settings");
    EXPECT_EQ(makeModalPath("/settings"), ModalPath::settings);
    EXPECT_EQ(makeModalPath("/none"), ModalPath::none);
    EXPECT_FALSE(makeModalPath("/").has_value());
    EXPECT_FALSE(makeModalPath("/About").has_value());
}

TEST(NavigatorTest, StartsAtItsPathPushesReplacesAndGoesBack)
{
    Router::Navigator navigator;
    int announcements = 0;
    // Counts each objectWillChange announcement for the rest of the test.
    auto subscription = navigator.objectWillChange.sink([&] { ++announcements; });
    EXPECT_EQ(navigator.path(), "/");
    EXPECT_FALSE(navigator.canGoBack());

    navigator.navigate("/about");
    // Passing true replaces "/about" instead of pushing, so the history is "/" then "/settings",
    // and each of the two calls announces once.
    navigator.navigate("/settings", true);
    EXPECT_EQ(navigator.path(), "/settings");
    EXPECT_EQ(announcements, 2);
    navigator.goBack();
    EXPECT_EQ(navigator.path(), "/");
    // Going back at the root leaves the path as it is. The count rises only to 3, so this call
    // does not announce.
    navigator.goBack();
    EXPECT_EQ(navigator.path(), "/");
    EXPECT_EQ(announcements, 3);
}

TEST(ProductNameShapeTest, TheLetteringFillsItsRectangleAndIgnoresItsPosition)
{
    const ProductNameShape shape;
    // The height comes from aspectRatio, giving the rectangle the lettering's own proportions so
    // the outline can fill it exactly.
    const juce::Rectangle<float> rect(0, 0, 250.0f,
                                      static_cast<float>(250.0 / ProductNameShape::aspectRatio));
    const auto bounds = shape.path(rect).getBounds();
    EXPECT_NEAR(bounds.getX(), 0.0f, 0.01f);
    EXPECT_NEAR(bounds.getY(), 0.0f, 0.01f);
    EXPECT_NEAR(bounds.getRight(), 250.0f, 0.01f);
    EXPECT_NEAR(bounds.getBottom(), rect.getHeight(), 0.01f);
    // The same size moved by (40, 30) gives the same bounds: the outline is always drawn from the
    // origin, whatever the rectangle's position.
    EXPECT_EQ(shape.path(rect.translated(40, 30)).getBounds(), bounds);

    // Stretching the rectangle stretches the outline: every point is a fraction.
    const auto wide = shape.path({500.0f, rect.getHeight()}).getBounds();
    EXPECT_NEAR(wide.getWidth(), 500.0f, 0.02f);

    // The counters of B and R are holes under the non-zero rule.
    const auto path = shape.path(rect);
    EXPECT_TRUE(path.isUsingNonZeroWinding());
    // A point one unit in from the left edge at mid-height lies inside the filled outline.
    EXPECT_TRUE(path.contains(1.0f, rect.getHeight() / 2));
}

TEST(SystemSymbolsTest, KnownSymbolsFillTheirSquareAndUnknownOnesAreEmpty)
{
    for (auto name : {"info.circle", "questionmark.circle", "gear"})
    {
        const auto symbol = systemSymbol(name, 20.0f);
        ASSERT_FALSE(symbol.isEmpty()) << name;
        const auto bounds = symbol.getBounds();
        EXPECT_GE(bounds.getX(), 0.0f) << name;
        EXPECT_LE(bounds.getRight(), 20.0f) << name;
        // More than 16 of the 20 points wide, so each symbol nearly fills its square.
        EXPECT_GT(bounds.getWidth(), 16.0f) << name;
        // Line art: the very centre of a circle symbol is not the ring.
        EXPECT_FALSE(symbol.contains(5.0f, 10.0f)) << name;
    }
    // An unknown name gives an empty path instead of failing.
    EXPECT_TRUE(systemSymbol("star", 20.0f).isEmpty());
}

} // namespace
} // namespace UI_Shared
