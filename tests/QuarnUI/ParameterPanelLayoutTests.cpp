/*
 * Checks the panel geometry as pure computations, with no component created.
 * ParameterPanelLayout::frames takes an optional width, the value and unit text widths and the
 * content height. It returns frames for the panel, its inset body, the title line's name, value
 * and unit, and the content. FloatParameterPanelView adds the bar fill, the bar and slider frames
 * and the slider help text. Exact equality on doubles is used wherever the numbers are plain sums
 * of the inputs.
 */
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"

#include <gtest/gtest.h>

namespace QuarnUI
{
namespace
{

TEST(ParameterPanelLayout, FrameIsFixedAndTheBodyInset)
{
    // Content that fits: the body is the frame inset by 10 above and below.
    const auto f = ParameterPanelLayout::frames(std::nullopt, 40.0, 20.0, 10.0);
    EXPECT_EQ(f.panel, juce::Rectangle<double>(0.0, 0.0, 400.0, 58.0));
    EXPECT_EQ(f.body.getY(), 10.0);
    EXPECT_EQ(f.body.getBottom(), 48.0);
    EXPECT_EQ(f.body.getX(), ParameterPanelLayout::horizontalInset);
    EXPECT_EQ(f.body.getRight(), 400.0 - ParameterPanelLayout::horizontalInset);

    // Title line: name on the left, value then unit (2 apart) on the right, the
    // name ending 8 before the value.
    EXPECT_EQ(f.unit.getRight(), f.body.getRight());
    EXPECT_EQ(f.unit.getWidth(), 20.0);
    EXPECT_EQ(f.value.getRight(), f.unit.getX() - 2.0);
    EXPECT_EQ(f.value.getWidth(), 40.0);
    EXPECT_EQ(f.name.getX(), f.body.getX());
    EXPECT_EQ(f.name.getRight(), f.value.getX() - ParameterPanelLayout::nameValueSpacing);
    // Content at the bottom of the body.
    EXPECT_EQ(f.content.getBottom(), f.body.getBottom());
    // The content keeps its own height of 10 and sits at the body's bottom.
    EXPECT_EQ(f.content.getHeight(), 10.0);
}

TEST(ParameterPanelLayout, WidthAndUnitCases)
{
    // A given width of 250 replaces the default of 400.
    const auto wide = ParameterPanelLayout::frames(250.0, 40.0, std::nullopt, 10.0);
    EXPECT_EQ(wide.panel.getWidth(), 250.0);
    // No unit: the value ends at the body's right edge.
    EXPECT_EQ(wide.value.getRight(), wide.body.getRight());

    // An empty unit still takes its spacing.
    const auto empty = ParameterPanelLayout::frames(250.0, 40.0, 0.0, 10.0);
    EXPECT_EQ(empty.value.getRight(), empty.body.getRight() - 2.0);
}

TEST(ParameterPanelLayout, TallContentSpillsEvenlyOverTheInsets)
{
    // For tall content, here a float view's content with a 5-high bar, the panel stays 58 high.
    // The body grows equally above and below, keeping its centre at 29 and staying within 0 to 58.
    const double content = FloatParameterPanelView::contentHeight(5.0);
    const auto f = ParameterPanelLayout::frames(std::nullopt, 40.0, 20.0, content);
    EXPECT_EQ(f.panel.getHeight(), 58.0);
    EXPECT_DOUBLE_EQ(f.body.getCentreY(), 29.0);
    EXPECT_DOUBLE_EQ(f.content.getHeight(), content);
    EXPECT_GE(f.body.getY(), 0.0);
    EXPECT_LE(f.body.getBottom(), 58.0);
}

TEST(ParameterPanelLayout, HelpTexts)
{
    // With no description the help text is the name alone; a description follows after a blank
    // line.
    EXPECT_EQ(ParameterPanelLayout::helpText("Ambience Gain", std::nullopt), "Ambience Gain");
    EXPECT_EQ(ParameterPanelLayout::helpText("Ambience Gain", juce::String("Level of the ambience")),
              "Ambience Gain\n\nLevel of the ambience");
    EXPECT_EQ(FloatParameterPanelView::sliderHelpText("Ambience Gain", std::nullopt),
              "Ambience Gain\n\nDouble click: Reset the parameter to its default value\n"
              "Click the text value: Keyboard input mode");
    EXPECT_EQ(FloatParameterPanelView::sliderHelpText("Delay", juce::String("Ms")),
              "Delay\n\nMs\n\nDouble click: Reset the parameter to its default value\n"
              "Click the text value: Keyboard input mode");
}

TEST(FloatParameterPanelView, BarFillAndSliderShareTheContentWidth)
{
    struct Case
    {
        double value, width, fill;
    };
    // The fill is value times width, clamped to 0..width: 0.25 of 200 is 50, 1.3 gives 200 and
    // -0.2 gives 0. A zero width or a NaN value gives 0.
    const Case cases[] = {{0.25, 200.0, 50.0},       {0.0, 200.0, 0.0},  {1.0, 200.0, 200.0},
                          {1.3, 200.0, 200.0},       {-0.2, 200.0, 0.0}, {0.5, 0.0, 0.0},
                          {std::nan(""), 200.0, 0.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FloatParameterPanelView::barFillWidth(c.value, c.width), c.fill) << c.value;

    const juce::Rectangle<double> content(16.0, 20.0, 368.0, FloatParameterPanelView::contentHeight(5.0));
    const auto f = FloatParameterPanelView::contentFrames(content, 5.0);
    // The 5-high bar lies along the content's bottom over its full 368 width, and the slider
    // region spans the same width.
    EXPECT_EQ(f.bar, juce::Rectangle<double>(16.0, content.getBottom() - 5.0, 368.0, 5.0));
    EXPECT_EQ(f.sliderRegion.getWidth(), 368.0);
    EXPECT_EQ(f.sliderRegion.getX(), 16.0);
    EXPECT_EQ(f.sliderRegion.getHeight(), 20.0);
    // The triangle's square ends 8 above its 4-point gap to the bar.
    EXPECT_DOUBLE_EQ(f.bar.getY() - f.sliderRegion.getBottom(), 12.0);
}

} // namespace
} // namespace QuarnUI
