/*
 * Checks each button style from the look it resolves to the pixels it paints. makeBody turns a
 * configuration (label, pressed and enabled state, and an optional offered width) into a
 * ButtonLook. The look holds fill, text colour, border, shadow, clip, hit area, scale and frames.
 * paint draws the button for a configuration at an origin. The helpers here extract solid fills,
 * build configurations and paint a button into an image of its own with room for its glow. Further
 * tests compare the type-erased wrapper's painting, check how StyledButton and StyledMenu size,
 * hit-test and report, and save a gallery image.
 */
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/CharButtonStyle.h"
#include "QuarnUI/Sources/Styles/CustomMenuStyle.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/Styles/StyledMenu.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace QuarnUI;
using kelvane::test::paintToImage;
using kelvane::test::pixelAt;

// Pure primaries keep the expected colours in the look cases easy to tell apart.
const Color red = Color::fromHex("FF0000"), green = Color::fromHex("00FF00"), blue = Color::fromHex("0000FF");

// Returns the fill only when it holds a solid Color. No fill and any other alternative, such as a
// gradient, both give nullopt, so a case cannot tell those two apart.
std::optional<Color> fillColor(const ButtonLook& look)
{
    if (!look.fill)
        return std::nullopt;
    if (auto* c = std::get_if<Color>(&*look.fill))
        return *c;
    return std::nullopt;
}

// One expected look: make builds it from the enabled and pressed flags, and each remaining field
// is compared with what make returns.
struct LookCase
{
    const char* name;
    std::function<ButtonLook(bool enabled, bool pressed)> make;
    bool enabled, pressed;
    std::optional<Color> fill;
    Color text;
    std::optional<ButtonBorder> border;
    std::optional<Shadow> shadow;
    std::optional<ButtonShape> clip;
    ButtonShape hitArea;
};

// The configuration order is label, pressed, enabled, then the optional offered width, which stays
// empty here.
ButtonLook with(const ButtonStyle& style, bool enabled, bool pressed, const char* label = "Mode")
{
    return style.makeBody({label, pressed, enabled, std::nullopt});
}

TEST(ButtonStyles, ResolveTheirLooks)
{
    const CustomPlainButtonStyle plain;
    const BorderedCapsuleButtonStyle bordered(red, green);
    const CharButtonStyle filled(red, green, blue, true), outlined(red, green, blue, false);
    // A clear shadow of radius 0 is what the outlined character style reports. The plain and
    // bordered styles report no shadow at all.
    const Shadow noShadow{Color::clear(), 0.0, {}};
    const Shadow redGlow{red, 10.0, {}};

    auto of = [](const ButtonStyle& s) { return [&s](bool e, bool p) { return with(s, e, p); }; };
    // Bordered takes its first colour when enabled and its second when disabled, for text and a
    // 2-point border alike. A filled character style fills with its first colour and glows in it.
    // Disabled, it drops to a clear fill in the third colour yet keeps the red glow. Outlined, it
    // uses the second colour and the clear shadow.
    const LookCase cases[] = {
        {"plain", of(plain), true, false, {}, Color::lightGray(), {}, {}, {}, ButtonShape::rectangle},
        {"plain disabled", of(plain), false, true, {}, Color::gray(), {}, {}, {}, ButtonShape::rectangle},
        {"bordered",
         of(bordered),
         true,
         false,
         {},
         red,
         ButtonBorder{red, 2.0},
         {},
         {},
         ButtonShape::capsule},
        {"bordered disabled",
         of(bordered),
         false,
         false,
         {},
         green,
         ButtonBorder{green, 2.0},
         {},
         {},
         ButtonShape::capsule},
        {"char filled", of(filled), true, false, red, Color::background(), ButtonBorder{red, 2.0}, redGlow,
         ButtonShape::circle, ButtonShape::circle},
        {"char filled disabled", of(filled), false, true, Color::clear(), blue, ButtonBorder{blue, 2.0},
         redGlow, ButtonShape::circle, ButtonShape::circle},
        {"char outlined", of(outlined), true, true, Color::clear(), green, ButtonBorder{green, 2.0}, noShadow,
         ButtonShape::circle, ButtonShape::circle},
        {"char outlined disabled", of(outlined), false, false, Color::clear(), blue, ButtonBorder{blue, 2.0},
         noShadow, ButtonShape::circle, ButtonShape::circle},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto look = c.make(c.enabled, c.pressed);
        EXPECT_EQ(fillColor(look), c.fill);
        EXPECT_EQ(look.textColor, c.text);
        EXPECT_EQ(look.border, c.border);
        EXPECT_EQ(look.shadow, c.shadow);
        EXPECT_EQ(look.clip, c.clip);
        EXPECT_EQ(look.hitArea, c.hitArea);
        EXPECT_EQ(look.scale, c.pressed ? 0.95 : 1.0) << "the pressed state alone scales";
        EXPECT_TRUE(look.font.isBold());
        EXPECT_EQ(look.font.getTypefaceName(), juce::String(QuarnLookAndFeel::typefaceName));
    }
}

TEST(ButtonStyles, GlowingStylesAreWhiteOnTheirGradient)
{
    const GlowingCapsuleButtonStyle capsule;
    for (const bool enabled : {true, false})
    {
        // Enabled and disabled give the same look: white text, the primary gradient from leading
        // to trailing, and a half-opacity dark glow of radius 10.
        const auto look = with(capsule, enabled, false);
        EXPECT_EQ(look.textColor, Color::white()) << "the enabled state is not consulted";
        ASSERT_TRUE(look.fill && std::holds_alternative<LinearGradient>(*look.fill));
        const auto& lg = std::get<LinearGradient>(*look.fill);
        EXPECT_EQ(lg.gradient, Gradient::primaryGradient()) << "violet to mint without colours";
        EXPECT_EQ(lg.startPoint, UnitPoint::leading());
        EXPECT_EQ(lg.endPoint, UnitPoint::trailing());
        EXPECT_EQ(look.shadow, (Shadow{Color::quarnPrimaryDark().opacityMultiplied(0.5), 10.0, {}}));
        EXPECT_EQ(look.clip, ButtonShape::capsule);
    }
    // With custom colours, the glow takes the first colour of the list.
    const GlowingCapsuleButtonStyle custom(std::vector<Color>{Color::quarnCyan(), Color::quarnYellow()});
    EXPECT_EQ(custom.glowColor, Color::quarnCyan());

    // The rounded style takes gradients, a glow colour and a corner radius. Disabled but pressed,
    // it still scales to 0.95.
    const GlowingRoundedButtonStyle rounded({Gradient::orangeGradient()}, Color::glowColor(), 10.0);
    const auto look = with(rounded, false, true);
    EXPECT_EQ(look.textColor, Color::white());
    EXPECT_EQ(look.clip, ButtonShape::roundedRectangle);
    EXPECT_EQ(look.cornerRadius, 10.0);
    EXPECT_EQ(look.shadow, (Shadow{Color::glowColor(), 10.0, {}}));
    EXPECT_EQ(look.scale, 0.95);
}

TEST(ButtonStylesDeathTest, AGlowingCapsuleNeedsAColour)
{
    // An empty colour list ends the process with a message containing the quoted text, hence a
    // death test.
    EXPECT_DEATH(GlowingCapsuleButtonStyle(std::vector<Color>{}), "at least one colour");
}

struct FrameCase
{
    const char* name;
    std::function<ButtonLook()> make;
    double width, height; // of the padded button, or 0 for "label height plus 14"
};

TEST(ButtonStyles, FrameSizes)
{
    // The expected height is the bold body font's height rounded up plus 14, that is 7 above and 7
    // below the label. Widths add 15 on each side.
    const auto textHeight = std::ceil(
        static_cast<double>(QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold).getHeight()));
    const auto longLabel = juce::String("A rather long label for a button");
    const auto longWidth = std::ceil(static_cast<double>(
        QuarnLookAndFeel::bodyFont(QuarnLookAndFeel::Weight::bold).getStringWidthFloat(longLabel)));
    // The long label must beat the 75-point minimum, or its case would only repeat the short one.
    ASSERT_GT(longWidth, 75.0);

    const LinearGradient lg{Gradient::primaryGradient()};
    // A short label is widened to 75, giving 75 + 30 = 105. Without maxWidth, a rounded style
    // ignores an offer of 400 and stays at 105. With an infinite maxWidth it fills the offered
    // 400, and with 150 it stops at 150 + 30 = 180. An offer of 50 still leaves the minimum 105.
    const FrameCase cases[] = {
        {"short label: at least 75 wide", [] { return with(CustomPlainButtonStyle(), true, false, "On"); },
         105, 0},
        {"long label",
         [&] { return with(BorderedCapsuleButtonStyle(red, green), true, false, longLabel.toRawUTF8()); },
         longWidth + 30, 0},
        {"character: 20 x 20 plus padding",
         [] { return with(CharButtonStyle(red, green, blue, true), true, false, "S"); }, 50, 34},
        {"rounded without maxWidth ignores the offer",
         [&] {
             return GlowingRoundedButtonStyle(lg, red, 10).makeBody({"Mode", false, true, 400.0});
         },
         105, 0},
        {"rounded with infinite maxWidth takes the offer",
         [&]
         {
             return GlowingRoundedButtonStyle(lg, red, 10, std::numeric_limits<double>::infinity())
                 .makeBody({"Mode", false, true, 400.0});
         },
         400, 0},
        {"rounded with maxWidth stops there",
         [&] {
             return GlowingRoundedButtonStyle(lg, red, 10, 150.0).makeBody({"Mode", false, true, 400.0});
         },
         180, 0},
        {"rounded with maxWidth keeps the minimum",
         [&] {
             return GlowingRoundedButtonStyle(lg, red, 10, 150.0).makeBody({"Mode", false, true, 50.0});
         },
         105, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto look = c.make();
        EXPECT_EQ(look.frame.getWidth(), c.width);
        EXPECT_EQ(look.frame.getHeight(), c.height > 0 ? c.height : textHeight + 14);
        // Every label frame starts at the padding, (15, 7), and is 30 narrower than its frame.
        EXPECT_EQ(look.labelFrame.getPosition(), (juce::Point<double>(15, 7)));
        EXPECT_EQ(look.labelFrame.getWidth(), c.width - 30);
    }
}

// A button painted into an image of its own.
juce::Image painted(const ButtonStyle& style, const ButtonConfiguration& configuration)
{
    // The margin, added on each side, leaves room outside the frame for glow and shadow. Painting
    // at (m, m) puts the frame's corner there.
    const auto look = style.makeBody(configuration);
    const auto m = look.margin();
    juce::Image image(juce::Image::ARGB, static_cast<int>(look.frame.getWidth()) + 2 * m,
                      static_cast<int>(look.frame.getHeight()) + 2 * m, true);
    juce::Graphics g(image);
    style.paint(g, configuration, {static_cast<float>(m), static_cast<float>(m)});
    return image;
}

// Compares pixel for pixel with no tolerance; images of different bounds are unequal without a
// scan.
bool sameImages(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

TEST(AnyButtonStyle, PaintsExactlyLikeTheStyleItHolds)
{
    const LinearGradient lg{Gradient::primaryGradient()};
    // The same five styles appear twice, once held through shared pointers to the base and once
    // wrapped in AnyButtonStyle. They are in the same order, so index i pairs them.
    const std::vector<std::pair<const char*, std::shared_ptr<ButtonStyle>>> styles = {
        {"plain", std::make_shared<CustomPlainButtonStyle>()},
        {"bordered", std::make_shared<BorderedCapsuleButtonStyle>(Color::lightGray(), Color::gray())},
        {"char", std::make_shared<CharButtonStyle>(red, green, blue, true)},
        {"capsule", std::make_shared<GlowingCapsuleButtonStyle>()},
        {"rounded", std::make_shared<GlowingRoundedButtonStyle>(lg, Color::glowColor(), 10.0)},
    };
    const AnyButtonStyle anys[] = {
        AnyButtonStyle(CustomPlainButtonStyle()),
        AnyButtonStyle(BorderedCapsuleButtonStyle(Color::lightGray(), Color::gray())),
        AnyButtonStyle(CharButtonStyle(red, green, blue, true)),
        AnyButtonStyle(GlowingCapsuleButtonStyle()),
        AnyButtonStyle(GlowingRoundedButtonStyle(lg, Color::glowColor(), 10.0)),
    };
    for (std::size_t i = 0; i < styles.size(); ++i)
        for (const bool pressed : {false, true})
        {
            // Index 2 is the character style, given a one-letter label as in its other cases.
            const ButtonConfiguration configuration{i == 2 ? "S" : "Mode", pressed, true, std::nullopt};
            EXPECT_TRUE(
                sameImages(painted(*styles[i].second, configuration), painted(anys[i], configuration)))
                << styles[i].first;
            // getType must report the dynamic type of the style being wrapped.
            EXPECT_EQ(anys[i].getType(), std::type_index(typeid(*styles[i].second)));
        }
}

TEST(ButtonStyles, PaintWhatTheLookSays)
{
    // A filled character button: primary colour inside the circle, clear in
    // the corners of its frame, the glow around it.
    const CharButtonStyle filled(Color::quarnPrimaryDark(), Color::quarnPrimaryLight(), Color::gray(), true);
    // A filled character frame is 50 x 34. So, past the margin, (25, 17) is the circle's centre,
    // (2, 2) a frame corner outside the circle and (25, -3) the margin above it.
    const auto image = painted(filled, {"", false, true, std::nullopt});
    const auto m = filled.makeBody({}).margin();
    EXPECT_TRUE(kelvane::test::coloursClose(pixelAt(image, m + 25, m + 17), Color::quarnPrimaryDark(), 2));
    EXPECT_LT(pixelAt(image, m + 2, m + 2).getAlpha(), 140) << "outside the circle only the glow";
    EXPECT_GT(pixelAt(image, m + 25, m - 3).getAlpha(), 10) << "glow above the circle";

    // Pressed, a glowing rounded button shrinks about its centre.
    const GlowingRoundedButtonStyle rounded({Gradient::primaryGradient()}, Color::glowColor(), 10.0);
    const auto up = painted(rounded, {"", false, true, std::nullopt});
    const auto down = painted(rounded, {"", true, true, std::nullopt});
    const auto rm = rounded.makeBody({}).margin();
    const auto h = static_cast<int>(rounded.makeBody({}).frame.getHeight());
    // Left edge, half-way down: inside the fill when up, in the glow when pressed.
    EXPECT_TRUE(kelvane::test::coloursClose(pixelAt(up, rm + 2, rm + h / 2), Color::quarnPrimaryDark(), 12));
    EXPECT_FALSE(
        kelvane::test::coloursClose(pixelAt(down, rm + 2, rm + h / 2), Color::quarnPrimaryDark(), 12));
}

TEST(StyledButton, SizesPaintsAndTakesClicksOnItsShapeOnly)
{
    QuarnLookAndFeel look;
    StyledButton button(
        "S", CharButtonStyle(Color::quarnPrimaryDark(), Color::quarnPrimaryLight(), Color::gray(), true));
    button.setLookAndFeel(&look);
    // getIdealSize includes the margin on every side, so the 50 x 34 character frame grows by 2m
    // each way.
    button.setBounds(button.getIdealSize());
    const auto m = button.currentLook().margin();
    EXPECT_EQ(button.getWidth(), 50 + 2 * m);
    EXPECT_EQ(button.getHeight(), 34 + 2 * m);
    // Hits follow the look's circular hit area rather than the whole rectangle.
    EXPECT_TRUE(button.hitTest(button.getWidth() / 2, button.getHeight() / 2));
    EXPECT_FALSE(button.hitTest(m + 2, m + 2)) << "a corner of the frame, outside the circle";
    EXPECT_FALSE(button.hitTest(1, 1)) << "the glow's margin";

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    juce::Component content;
    content.setSize(200, 120);
    content.addAndMakeVisible(button);
    // The click is delivered to the button through a test window holding the content.
    kelvane::test::TestWindow window(content);
    kelvane::test::mouse::click(button, button.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ(clicks, 1);
    button.setLookAndFeel(nullptr);
}

TEST(CustomMenuStyle, PadsTheMenuAndOutlinesIt)
{
    const CustomMenuStyle style(Color::quarnPrimaryLight());
    // The look puts 6 points of inset on every side. So the title starts at (6, 6), the frame is
    // the rounded-up font height plus 6 above and 6 below, and the chevron ends 6 short of the
    // right edge.
    const auto look = style.makeBody({"Stereo", true});
    const auto font = QuarnLookAndFeel::bodyFont();
    EXPECT_EQ(look.insets, juce::BorderSize<double>(6.0));
    EXPECT_EQ(look.titleFrame.getPosition(), (juce::Point<double>(6, 6)));
    EXPECT_EQ(look.frame.getHeight(), std::ceil(static_cast<double>(font.getHeight())) + 12);
    EXPECT_EQ(look.frame.getRight(), look.chevronFrame.getRight() + 6);
    EXPECT_EQ(look.outlineColor, Color::quarnPrimaryLight());
    EXPECT_EQ(look.outlineWidth, 1.0);
    EXPECT_EQ(look.cornerRadius, 4.0);

    StyledMenu menu({"Stereo", "5.1", "7.1.4"}, style);
    menu.setBounds(menu.getIdealSize());
    // The wide tolerance of 90 allows for an edge pixel only partly covered by the 1-point
    // outline.
    const auto image = paintToImage(menu);
    // The outline runs along the edge, the middle of an edge in the menu colour.
    EXPECT_TRUE(kelvane::test::coloursClose(pixelAt(image, menu.getWidth() / 2, 0),
                                            Color::quarnPrimaryLight().toColour(), 90));
    EXPECT_EQ(menu.makeMenu().getNumItems(), 3);
    int changed = -1;
    menu.onChange = [&](int i) { changed = i; };
    // Setting the index from code updates the shown text to the third item.
    menu.setSelectedIndex(2);
    EXPECT_EQ(menu.getButtonText(), "7.1.4");
    EXPECT_EQ(changed, -1) << "only a pick from the menu reports a change";
}

// All five looks, enabled, disabled and pressed, for a person to look at.
// Every style in its three states side by side (enabled, disabled, pressed): each
// draws, a press always shows, and all but the glowing styles (which take no
// notice of it) look disabled when disabled.
TEST(ButtonStyles, GalleryShowsEveryStyleEnabledDisabledAndPressed)
{
    QuarnLookAndFeel look;
    const LinearGradient lg{Gradient::primaryGradient()};
    std::vector<std::pair<juce::String, AnyButtonStyle>> styles = {
        {"Plain", CustomPlainButtonStyle()},
        {"Bordered", BorderedCapsuleButtonStyle(Color::lightGray(), Color::gray())},
        {"S", CharButtonStyle(Color::quarnPrimaryDark(), Color::quarnPrimaryLight(), Color::gray(), true)},
        {"M", CharButtonStyle(Color::quarnPrimaryDark(), Color::quarnPrimaryLight(), Color::gray(), false)},
        {"Capsule", GlowingCapsuleButtonStyle()},
        {"Rounded", GlowingRoundedButtonStyle(lg, Color::glowColor(), 10.0)},
    };
    // Each style gets one row of three 170 x 70 cells, six rows in all. Each button is centred on
    // its cell at (column * 170 + 85, row * 70 + 35).
    juce::Image image(juce::Image::ARGB, 3 * 170, static_cast<int>(styles.size()) * 70, true);
    juce::Graphics g(image);
    g.fillAll(Color::background());
    int row = 0;
    for (auto& [label, style] : styles)
    {
        int column = 0;
        // The columns are enabled, disabled, then pressed, the order the checks below read them
        // in.
        for (const auto& [enabled, pressed] : {std::pair{true, false}, {false, false}, {true, true}})
        {
            const ButtonConfiguration configuration{label, pressed, enabled, std::nullopt};
            const auto body = style.makeBody(configuration);
            style.paint(
                g, configuration,
                {static_cast<float>(column * 170 + 85) - static_cast<float>(body.frame.getWidth()) / 2,
                 static_cast<float>(row * 70 + 35) - static_cast<float>(body.frame.getHeight()) / 2});
            ++column;
        }
        ++row;
    }
    // The image is written out for people to inspect; the test only checks that the file exists.
    const auto file = kelvane::test::saveArtefact(image, "button-styles");
    EXPECT_TRUE(file.existsAsFile());

    // differing counts pixels in two same-sized cells that are not close within 6, so a higher
    // count means the two states look more unlike.
    const auto cell = [](int r, int column) { return juce::Rectangle<int>(column * 170, r * 70, 170, 70); };
    const auto differing = [&](juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        int n = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                n += kelvane::test::coloursClose(pixelAt(image, a.getX() + x, a.getY() + y),
                                                 pixelAt(image, b.getX() + x, b.getY() + y), 6)
                         ? 0
                         : 1;
        return n;
    };
    const auto background = juce::Colour(Color::background());
    for (int r = 0; r < static_cast<int>(styles.size()); ++r)
    {
        SCOPED_TRACE(styles[static_cast<std::size_t>(r)].first);
        // More than 40 pixels that differ from the background by over 12 show that something was
        // drawn in each cell.
        for (int column = 0; column < 3; ++column)
            EXPECT_GT(kelvane::test::countPixels(image.getClippedImage(cell(r, column)),
                                                 [&](juce::Colour c)
                                                 { return !kelvane::test::coloursClose(c, background, 12); }),
                      40)
                << "drawn in column " << column;
        const auto& label = styles[static_cast<std::size_t>(r)].first;
        // The glowing styles ignore the enabled flag, so their disabled cell must match the
        // enabled one exactly. Every other style must differ in over 150 pixels when disabled, and
        // every style must differ that much when pressed.
        const bool glowing = label == "Capsule" || label == "Rounded";
        if (glowing)
            EXPECT_EQ(differing(cell(r, 0), cell(r, 1)), 0) << "disabled";
        else
            EXPECT_GT(differing(cell(r, 0), cell(r, 1)), 150) << "disabled";
        EXPECT_GT(differing(cell(r, 0), cell(r, 2)), 150) << "pressed";
    }
}

} // namespace
