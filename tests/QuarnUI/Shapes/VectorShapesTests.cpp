/*
 * Checks the vector shapes by their path steps, by the pixels they paint, and by how a grid that
 * keeps its fill compares with stroking the lines anew. stepsOf turns a path into a string of step
 * letters plus the points those steps name, so whole outlines can be compared with one string and
 * a few points. GridLines is checked for lines at fractions of its size, including empty and
 * out-of-range fractions. ShapeView is checked for its fill colour, taken from the theme or given
 * directly.
 */
#include "QuarnUI/Metal/RenderTestHelpers.h"
#include "QuarnUI/Sources/Shapes/GridLines.h"
#include "QuarnUI/Sources/Shapes/LinkIcon.h"
#include "QuarnUI/Sources/Shapes/ReversedTriangle.h"
#include "QuarnUI/Sources/Shapes/ShapeView.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;
using kelvane::test::paintToImage;

// A path's steps: the kind of each and all points it names, in order.
struct Steps
{
    juce::String kinds;
    std::vector<juce::Point<float>> points;
};

// Records M, L, Q, C or Z for each step. Moves and lines add one point and cubics add three.
// Quadratics add a letter only, so point indices skip them.
Steps stepsOf(const juce::Path& path)
{
    Steps s;
    juce::Path::Iterator it(path);
    while (it.next())
    {
        using E = juce::Path::Iterator::PathElementType;
        switch (it.elementType)
        {
        case E::startNewSubPath:
            s.kinds << "M";
            s.points.push_back({it.x1, it.y1});
            break;
        case E::lineTo:
            s.kinds << "L";
            s.points.push_back({it.x1, it.y1});
            break;
        case E::quadraticTo:
            s.kinds << "Q";
            break;
        case E::cubicTo:
            s.kinds << "C";
            s.points.insert(s.points.end(), {{it.x1, it.y1}, {it.x2, it.y2}, {it.x3, it.y3}});
            break;
        case E::closePath:
            s.kinds << "Z";
            break;
        }
    }
    return s;
}

// Coordinates match within 0.001.
void expectNear(juce::Point<float> a, juce::Point<float> b)
{
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

TEST(ReversedTriangle, OutlineForARectangle)
{
    // On a 20 by 10 rectangle, MCLCLCLZ names 1 + 3 + 1 + 3 + 1 + 3 + 1 = 13 points: the three
    // cubics end at indices 3, 7 and 11, and the lines at 4, 8 and 12.
    const auto steps = stepsOf(ReversedTriangle().path({0, 0, 20, 10}));
    EXPECT_EQ(steps.kinds, "MCLCLCLZ");
    ASSERT_EQ(steps.points.size(), 13u);
    expectNear(steps.points[0], {10.7216f, 9.7305f});
    // Step 2 dips below the rectangle with both control points.
    expectNear(steps.points[1], {10.401f, 10.0335f});
    expectNear(steps.points[2], {9.599f, 10.0335f});
    expectNear(steps.points[3], {9.2784f, 9.7305f});
    // The top edge, from step 4's end to step 5's end, at 0.8668.
    expectNear(steps.points[7], {1.3398f, 0.8668f});
    expectNear(steps.points[8], {18.6604f, 0.8668f});
    // The last line returns to the starting point before the close.
    expectNear(steps.points.back(), steps.points[0]);
}

TEST(VectorShapes, IgnoreTheRectanglesOrigin)
{
    const std::pair<const char*, std::shared_ptr<Shape>> shapes[] = {
        {"triangle", std::make_shared<ReversedTriangle>()}, {"link", std::make_shared<LinkIcon>()}};
    for (const auto& [name, shape] : shapes)
        EXPECT_TRUE(shape->path({40, 25, 30, 12}) == shape->path({0, 0, 30, 12})) << name;
}

TEST(LinkIcon, TwoClosedLinksWithinTheirBounds)
{
    const auto steps = stepsOf(LinkIcon().path({0, 0, 100, 100}));
    // 53 steps: two subpaths, each opened and closed.
    EXPECT_EQ(steps.kinds.length(), 53);
    // The first Z, at index 25, closes the left link, and the next step opens the right one.
    EXPECT_EQ(steps.kinds.indexOfChar('Z'), 25);
    EXPECT_EQ(steps.kinds.substring(26, 27), "M");
    EXPECT_TRUE(steps.kinds.endsWith("LZ"));
    // Every named point stays inside the box from 7.214 to 92.784 across and 27.223 to 72.779
    // down, within 0.001.
    for (const auto& p : steps.points)
    {
        EXPECT_GE(p.x, 7.214f - 1e-3f);
        EXPECT_LE(p.x, 92.784f + 1e-3f);
        EXPECT_GE(p.y, 27.223f - 1e-3f);
        EXPECT_LE(p.y, 72.779f + 1e-3f);
    }
    expectNear(steps.points.front(), {44.118f, 27.227f});
    // The right link starts at step 27.
    const auto rightStart = std::find_if(
        steps.points.begin(), steps.points.end(),
        [](auto p) { return std::abs(p.x - 75.957f) < 1e-3f && std::abs(p.y - 72.777f) < 1e-3f; });
    EXPECT_NE(rightStart, steps.points.end());
}

TEST(GridLines, PathHasOneSubpathPerLineInOrder)
{
    // Vertical fractions 0, 0.5 and 1 and one horizontal fraction of 0.25, with line width 2. On
    // 200 by 100 these give x = 0, 100 and 200 from top to bottom, then y = 25 from left to right.
    const GridLines::Props props{{0.0, 0.5, 1.0}, {0.25}, 2.0, Color::white()};
    const auto steps = stepsOf(GridLines::path(props, 200, 100));
    EXPECT_EQ(steps.kinds, "MLMLMLML");
    const std::vector<juce::Point<float>> expected = {{0, 0},   {0, 100},   {100, 0}, {100, 100},
                                                      {200, 0}, {200, 100}, {0, 25},  {200, 25}};
    ASSERT_EQ(steps.points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        expectNear(steps.points[i], expected[i]);

    // No fractions give an empty path.
    EXPECT_TRUE(GridLines::path({{}, {}, 1.0, Color::white()}, 200, 100).isEmpty());
    // Fractions are not clamped: 1.5 of 200 puts a line at x = 300, and -0.5 of 100 puts one at y
    // = -50, which is point 2, after the vertical line's two points.
    const auto outside = stepsOf(GridLines::path({{1.5}, {-0.5}, 1.0, Color::white()}, 200, 100));
    expectNear(outside.points[0], {300, 0});
    expectNear(outside.points[2], {0, -50});
}

TEST(GridLines, PaintsItsLinesWhereTheyBelong)
{
    GridLines grid({{0.0, 0.5, 1.0}, {0.25}, 2.0, Color::quarnCyan()});
    grid.setSize(200, 100);
    const auto image = paintToImage(grid);
    kelvane::test::saveArtefact(image, "grid-lines");
    // Anti-aliasing leaves a pixel under a line edge a hair short of opaque.
    auto cyan = [&](int x, int y)
    { return kelvane::test::coloursClose(image.getPixelAt(x, y), Color::quarnCyan().toColour(), 3); };

    // Half of each edge line lies outside the view: one pixel column is left.
    EXPECT_TRUE(cyan(0, 60));
    // A 2-pixel line centred on x = 0 covers -1 to 1, so only column 0 shows. The one at 100
    // covers columns 99 and 100, and the one at 200 only column 199.
    EXPECT_FALSE(cyan(1, 60));
    EXPECT_TRUE(cyan(99, 60));
    EXPECT_TRUE(cyan(100, 60));
    EXPECT_FALSE(cyan(98, 60));
    EXPECT_FALSE(cyan(101, 60));
    EXPECT_TRUE(cyan(199, 60));
    EXPECT_FALSE(cyan(198, 60));
    // The horizontal line at a quarter of the height.
    EXPECT_TRUE(cyan(50, 24));
    // The line at y = 25 covers rows 24 and 25.
    EXPECT_TRUE(cyan(50, 25));
    EXPECT_FALSE(cyan(50, 23));
    EXPECT_FALSE(cyan(50, 26));
    // Everything else is untouched: 4 columns of 100 and 2 rows of 200, less the crossings.
    EXPECT_EQ(kelvane::test::countPixels(image, [](juce::Colour c) { return c.getAlpha() > 8; }),
              4 * 100 + 2 * 200 - 4 * 2);

    // With no fractions the grid paints nothing at all.
    grid.setProps({{}, {}, 2.0, Color::quarnCyan()});
    EXPECT_EQ(kelvane::test::countPixels(paintToImage(grid), [](juce::Colour c) { return c.getAlpha() > 0; }),
              0);
}

// The grid lays its kept fill straight into the picture; the window gets
// exactly the pixels of stroking the lines anew, over any backdrop, through a
// resize and a change of lines, into ARGB and RGB pictures.
TEST(GridLines, AKeptFillLaysExactlyTheStrokedLines)
{
    // Paints a gradient. When strokeItself is set, it also strokes the same grid lines in place of
    // a child: offset by (3, 2), clipped to a size 7 narrower and 5 shorter, with mitered joins
    // and butt ends.
    struct Backdrop : juce::Component
    {
        void paint(juce::Graphics& g) override
        {
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xff102030), 0.0f, 0.0f,
                                                   juce::Colour(0x80c0a060), static_cast<float>(getWidth()),
                                                   30.0f, false));
            g.fillAll();
            if (strokeItself)
            {
                // As a grid child at (3, 2) is painted: moved there and clipped to its bounds.
                g.setOrigin({3, 2});
                g.reduceClipRegion(0, 0, getWidth() - 7, getHeight() - 5);
                g.setColour(props.lineColor);
                g.strokePath(GridLines::path(props, static_cast<float>(getWidth() - 7),
                                             static_cast<float>(getHeight() - 5)),
                             juce::PathStrokeType(static_cast<float>(props.lineWidth),
                                                  juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            }
        }
        GridLines::Props props;
        bool strokeItself = false;
    };
    // Paints the backdrop and its children into a cleared software image of the given format.
    const auto picture = [](Backdrop& backdrop, juce::Image::PixelFormat format)
    {
        juce::Image image(format, backdrop.getWidth(), backdrop.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g(image);
        backdrop.paintEntireComponent(g, false);
        return image;
    };
    // The first props use uneven fractions, including 1/7, and a half-pixel line; the second use
    // fewer lines, a wider width and a translucent colour.
    const GridLines::Props first{
        {0.0, 0.0912, 0.3, 0.6059, 1.0}, {0.0, 1.0 / 7.0, 0.5, 1.0}, 0.5, Color::fromHex("8E8E93")};
    const GridLines::Props second{{0.1, 0.5}, {0.3}, 1.3, Color::quarnCyan().opacityMultiplied(0.6)};
    for (const auto format : {juce::Image::ARGB, juce::Image::RGB})
    {
        Backdrop kept, stroked;
        GridLines grid(first);
        kept.addAndMakeVisible(grid);
        stroked.strokeItself = true;
        // Three steps: the first props at 207 by 105, the same props resized to 151 by 77, then
        // the second props at that size.
        for (const auto& [props, size] :
             {std::pair{first, juce::Point<int>(207, 105)}, {first, {151, 77}}, {second, {151, 77}}})
        {
            kept.setSize(size.x, size.y);
            grid.setBounds(3, 2, size.x - 7, size.y - 5);
            grid.setProps(props);
            stroked.setSize(size.x, size.y);
            stroked.props = props;
            // Twice: the first paint takes the fill, the second lays it again.
            for (int frame = 0; frame < 2; ++frame)
            {
                // The kept grid and the direct stroke must differ in no pixel at all.
                EXPECT_EQ(QuarnUI::test::differingPixels(picture(kept, format), picture(stroked, format)), 0)
                    << size.x << " x " << size.y << ", frame " << frame;
            }
        }
    }
}

TEST(ShapeView, FillsWithTheThemesForegroundUnlessGivenAColour)
{
    // The first colour given to the theme, yellow, is what a ShapeView paints with when it has no
    // colour of its own.
    QuarnLookAndFeel look(QuarnTheme{Color::quarnYellow(), Color::background(), Color::quarnPrimaryDark(),
                                     Color::quarnPrimaryLight()});
    ShapeView triangle(std::make_shared<ReversedTriangle>());
    triangle.setLookAndFeel(&look);
    triangle.setSize(40, 20);
    auto image = paintToImage(triangle);
    EXPECT_EQ(image.getPixelAt(20, 6), Color::quarnYellow().toColour()) << "inside, near the top edge";
    // The triangle points down, so the lower corner beside the apex stays transparent.
    EXPECT_EQ(image.getPixelAt(2, 18).getAlpha(), 0) << "beside the apex";

    // A colour given to the view replaces the theme's.
    triangle.setFill(Color::quarnOrangeDark());
    image = paintToImage(triangle);
    EXPECT_EQ(image.getPixelAt(20, 6), Color::quarnOrangeDark().toColour());
    triangle.setLookAndFeel(nullptr);

    ShapeView link(std::make_shared<LinkIcon>(), Color::white());
    link.setSize(64, 64);
    image = paintToImage(link);
    kelvane::test::saveArtefact(image, "link-icon");
    // At 64 by 64 the links fill more than 300 fully opaque pixels.
    EXPECT_GT(kelvane::test::countPixels(image, [](juce::Colour c) { return c.getAlpha() == 255; }), 300);
    EXPECT_EQ(image.getPixelAt(32, 5).getAlpha(), 0) << "above the links";
}

} // namespace
