/*
 * Checks the QuarnUI theme pieces. quarnTheme finds the theme and colour scheme of the nearest
 * QuarnLookAndFeel up the component tree, or the default QuarnTheme when there is none. Other
 * tests cover the look-and-feel's typeface, weights, font sizes and tooltip layout. bump and glow
 * build ViewEffect step lists of Shadow and BlurOverlay values. EffectView wraps a content
 * component, sizes itself around it through boundsForContent and the effect's margin, and paints
 * the steps, which the pixel tests read back.
 */
#include "QuarnUI/Sources/Theme/EffectView.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Theme/QuarnTheme.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;
using kelvane::test::paintToImage;
using kelvane::test::pixelAt;

TEST(QuarnTheme, DefaultIsWhiteOnTheBackgroundWithVioletAndMint)
{
    const auto& theme = QuarnTheme::defaultValue();
    EXPECT_EQ(theme.foreground, Color::white());
    EXPECT_EQ(theme.background, Color::background());
    EXPECT_EQ(theme.primary, Color::quarnPrimaryDark());
    EXPECT_EQ(theme.secondary, Color::quarnPrimaryLight());
}

TEST(QuarnTheme, TravelsDownTheTreeAndASubtreeMayReplaceIt)
{
    juce::Component root, middle, leaf, otherLeaf;
    root.addChildComponent(middle);
    middle.addChildComponent(leaf);
    root.addChildComponent(otherLeaf);

    // With no look-and-feel anywhere up the tree, the default theme is used.
    EXPECT_EQ(quarnTheme(leaf), QuarnTheme::defaultValue()) << "without our look-and-feel";

    QuarnLookAndFeel rootLook;
    root.setLookAndFeel(&rootLook);
    // A plain QuarnLookAndFeel on the root also gives the default theme.
    EXPECT_EQ(quarnTheme(leaf), QuarnTheme::defaultValue());

    QuarnTheme orange{Color::black(), Color::backgroundLight(), Color::quarnOrangeDark(),
                      Color::quarnOrangeLight()};
    QuarnLookAndFeel subtreeLook(orange, ColorScheme::dark);
    middle.setLookAndFeel(&subtreeLook);
    // The nearest look-and-feel up the tree decides. leaf gets middle's orange theme and dark
    // scheme, while otherLeaf, under root only, keeps the default theme and the light scheme.
    EXPECT_EQ(quarnTheme(leaf), orange);
    EXPECT_EQ(QuarnLookAndFeel::colorSchemeOf(leaf), ColorScheme::dark);
    EXPECT_EQ(quarnTheme(otherLeaf), QuarnTheme::defaultValue());
    EXPECT_EQ(QuarnLookAndFeel::colorSchemeOf(otherLeaf), ColorScheme::light);

    // Both look-and-feels are detached before they go out of scope.
    middle.setLookAndFeel(nullptr);
    root.setLookAndFeel(nullptr);
}

TEST(QuarnLookAndFeel, NamesItsTypeface)
{
    QuarnLookAndFeel look;
    const auto font = QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold);
    EXPECT_EQ(font.getTypefaceName(), juce::String(QuarnLookAndFeel::typefaceName));
    EXPECT_TRUE(font.isBold());
    // getTypefaceForFont resolves a plain 12-point font to the family, so text with no named face
    // uses it too.
    auto typeface = look.getTypefaceForFont(juce::Font(12.0f));
    ASSERT_NE(typeface, nullptr);
    EXPECT_EQ(typeface->getName(), juce::String(QuarnLookAndFeel::typefaceName))
        << "the font package is installed";
}

TEST(QuarnLookAndFeel, EachWeightIsItsOwnCutOfTheFamily)
{
    using Weight = QuarnLookAndFeel::Weight;
    const struct
    {
        Weight weight;
        const char* style;
    } weights[] = {{Weight::light, "Light"},
                   {Weight::regular, "Regular"},
                   {Weight::semibold, "Semibold"},
                   {Weight::bold, "Bold"}};
    float lastWidth = 0.0f;
    for (const auto& w : weights)
    {
        const auto font = QuarnLookAndFeel::font(16.0f, w.weight);
        auto typeface = font.getTypefacePtr();
        ASSERT_NE(typeface, nullptr) << w.style;
        // The installed cut itself, not a stand-in drawn from another weight.
        EXPECT_EQ(typeface->getName(), juce::String(QuarnLookAndFeel::typefaceName)) << w.style;
        EXPECT_EQ(typeface->getStyle(), juce::String(w.style));
        // Heavier cuts run wider.
        const auto width = font.getStringWidthFloat("Ambience Low Pass");
        EXPECT_GT(width, lastWidth) << w.style;
        lastWidth = width;
    }
}

TEST(QuarnLookAndFeel, SizesAreEmsInPoints)
{
    // The family's figures are 1171 units of its 2048-unit em wide.
    for (const float points : {12.0f, 16.0f, 100.0f})
        EXPECT_NEAR(QuarnLookAndFeel::font(points).getStringWidthFloat("0"), points * 1171.0f / 2048.0f,
                    0.01f)
            << points;
}

TEST(QuarnLookAndFeel, HelpTextsAreSetInTheBodyFont)
{
    QuarnLookAndFeel look;
    const auto font = QuarnLookAndFeel::bodyFont();
    const juce::Rectangle<int> screen(0, 0, 1000, 800);
    const auto one = look.getTooltipBounds("Ambience Gain", {100, 100}, screen);
    // The tooltip adds 14 to the text width and 8 to the text height.
    EXPECT_NEAR(one.getWidth(), font.getStringWidthFloat("Ambience Gain") + 14.0f, 1.5f);
    EXPECT_NEAR(one.getHeight(), font.getHeight() + 8.0f, 1.5f);
    // The box sits 24 to the right of and 6 below the pointer at 100, 100.
    EXPECT_EQ(one.getPosition(), juce::Point<int>(124, 106)) << "below and right of the pointer";

    // Three lines, and a long one broken within the 400-point measure.
    const auto three = look.getTooltipBounds("Gain\n\nLevel", {900, 700}, screen);
    EXPECT_NEAR(three.getHeight(), 3.0f * font.getHeight() + 8.0f, 2.0f);
    EXPECT_LE(three.getBottom(), 700) << "above the pointer in the lower half";
    const auto wrapped =
        look.getTooltipBounds(juce::String::repeatedString("ambience ", 80), {100, 100}, screen);
    // Eighty repeats of the word are far wider than 400, so the text wraps to more than four
    // lines' height, within the 400 measure plus the 14 padding.
    EXPECT_LE(wrapped.getWidth(), 400 + 14);
    EXPECT_GT(wrapped.getHeight(), 4.0f * font.getHeight());
}

TEST(ViewEffects, BumpIsTwoShadowsInOrder)
{
    const auto steps = bump().getSteps();
    ASSERT_EQ(steps.size(), 2u);
    // The first shadow uses the lighter colour, offset right and up (-5 in JUCE's y-down space);
    // the second uses the darker colour, offset left and down.
    EXPECT_EQ(std::get<Shadow>(steps[0]),
              (Shadow{Color::fromHex("3B3846").opacityMultiplied(0.5), 4.0, {5.0, -5.0}}));
    EXPECT_EQ(std::get<Shadow>(steps[1]),
              (Shadow{Color::fromHex("1D192B").opacityMultiplied(0.3), 4.0, {-5.0, 5.0}}));
}

TEST(ViewEffects, GlowBlursThenStacksItsShadows)
{
    struct Case
    {
        double radius;
        int density;
        double blur;
        std::size_t shadows;
        double shadowRadius;
    };
    // The expected values follow blur = radius / 6 and shadow radius = radius / density. Radius 12
    // with density 3 gives a 2.0 blur and three shadows of 4.0. Radius 6 with density 1 gives 1.0
    // and one shadow of 6.0. Density 0 gives the blur alone.
    for (const auto& c : {Case{12.0, 3, 2.0, 3, 4.0}, Case{12.0, 0, 2.0, 0, 0.0}, Case{6.0, 1, 1.0, 1, 6.0}})
    {
        const auto steps = glow(Color::glowColor(), c.radius, c.density).getSteps();
        ASSERT_EQ(steps.size(), 1 + c.shadows);
        EXPECT_DOUBLE_EQ(std::get<BlurOverlay>(steps[0]).radius, c.blur);
        for (std::size_t i = 1; i < steps.size(); ++i)
            EXPECT_EQ(std::get<Shadow>(steps[i]), (Shadow{Color::glowColor(), c.shadowRadius, {0.0, 0.0}}));
    }
}

TEST(ViewEffectsDeathTest, NegativeGlowDensityStopsTheProgram)
{
    // A negative density must end the process with a message containing "negative density".
    EXPECT_DEATH(glow(Color::glowColor(), 10.0, -1), "negative density");
}

// A white square in the middle of a transparent field.
class Square : public juce::Component
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::white); }
};

TEST(ViewEffects, ShadowsPaintOutsideTheContentInTheirDirection)
{
    Square square;
    EffectView view(bump(), square);
    const auto margin = bump().margin();
    EXPECT_GE(margin, 11) << "shadow reach plus offset";
    // The content then sits margin pixels in from the view's top left.
    view.setBounds(view.boundsForContent({0, 0, 40, 40}));
    EXPECT_EQ(square.getBounds(), juce::Rectangle<int>(margin, margin, 40, 40));

    const auto image = paintToImage(view);
    kelvane::test::saveArtefact(image, "bump");
    // The content itself is untouched.
    EXPECT_EQ(pixelAt(image, margin + 20, margin + 20), juce::Colours::white);
    // The first shadow goes right and up, the second left and down; nothing
    // reaches the two other corners' far side as strongly.
    const auto upperRight = pixelAt(image, margin + 40 + 3, margin - 3);
    const auto lowerLeft = pixelAt(image, margin - 3, margin + 40 + 3);
    const auto upperLeft = pixelAt(image, margin - 6, margin - 6);
    EXPECT_GT(upperRight.getAlpha(), 20);
    EXPECT_GT(lowerLeft.getAlpha(), 20);
    EXPECT_LT(upperLeft.getAlpha(), upperRight.getAlpha());
    // Colours of the two shadows: the light violet-grey above right, the dark one below left.
    EXPECT_GT(upperRight.getRed(), lowerLeft.getRed());
}

TEST(ViewEffects, GlowSpreadsTheColourEvenlyAroundTheContent)
{
    Square square;
    const auto effect = glow(Color::quarnCyan(), 12.0, 3);
    EffectView view(effect, square);
    view.setBounds(view.boundsForContent({0, 0, 30, 30}));
    const auto image = paintToImage(view);
    const auto m = effect.margin();
    // m - 4 and m + 33 are both the fourth pixel outside the 30-wide content, so an even glow
    // gives them close alpha.
    const auto left = pixelAt(image, m - 4, m + 15), right = pixelAt(image, m + 30 + 3, m + 15);
    EXPECT_GT(left.getAlpha(), 40);
    EXPECT_NEAR(left.getAlpha(), right.getAlpha(), 6);
    EXPECT_GT(left.getGreen(), left.getRed()) << "cyan glow";
    EXPECT_EQ(pixelAt(image, 0, 0).getAlpha(), 0) << "the margin is wide enough";
}

TEST(ViewEffects, ClicksOnTheMarginFallThrough)
{
    Square square;
    EffectView view(bump(), square);
    view.setBounds(view.boundsForContent({0, 0, 40, 40}));
    // 1, 1 lies in the margin, so the view refuses it and the click passes to whatever is behind;
    // the middle is the content.
    EXPECT_FALSE(view.hitTest(1, 1));
    EXPECT_TRUE(view.hitTest(view.getWidth() / 2, view.getHeight() / 2));
}

} // namespace
