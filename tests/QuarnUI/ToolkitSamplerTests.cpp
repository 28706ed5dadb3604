/*
 * Builds one window with a background, an effect-wrapped panel holding grid lines, five styled
 * buttons, a menu and a link icon, then checks that it paints and routes clicks. The Sampler
 * constructor adds the pieces and hooks a mouse bridge to the grid, and resized places them at
 * fixed pixel positions in a 700 by 450 area. The test paints in the dark scheme and samples two
 * pixels. It then clicks the Bypass button and the grid's top-left corner and reads back what each
 * click recorded.
 */
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"
#include "QuarnUI/Sources/Shapes/GridLines.h"
#include "QuarnUI/Sources/Shapes/LinkIcon.h"
#include "QuarnUI/Sources/Shapes/ShapeView.h"
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/CharButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/Styles/StyledMenu.h"
#include "QuarnUI/Sources/Theme/BackgroundView.h"
#include "QuarnUI/Sources/Theme/EffectView.h"
#include "QuarnUI/Sources/Theme/Styles.h"

#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace QuarnUI;

// A panel in the palette's panel colour with the shared corner radius.
class Panel : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.setColour(Color::panelBackground());
        // Fills the whole local bounds, so any pixel inside the panel away from the grid shows the
        // panel colour.
        g.fillRoundedRectangle(getLocalBounds().toFloat(), static_cast<float>(Styles::cornerRaidus));
    }
};

// The toolkit's pieces together in a window of the edition's size, as a
// person sees them: background, a raised panel with a grid, the buttons, a
// menu and the link icon, all taking clicks through their own paths.
class Sampler : public juce::Component
{
public:
    // Members are built in declaration order, and panel is declared before panelEffect, so the
    // panel already exists when it is handed to the effect view here.
    Sampler()
        : panelEffect(bump(), panel), glowing("Bypass", GlowingCapsuleButtonStyle()),
          rounded("Rounded",
                  GlowingRoundedButtonStyle({Gradient::primaryGradient()}, Color::glowColor(), 10.0)),
          bordered("Bordered", BorderedCapsuleButtonStyle(Color::lightGray(), Color::gray())),
          solo("S",
               CharButtonStyle(Color::quarnPrimaryDark(), Color::quarnPrimaryLight(), Color::gray(), true)),
          mute("M",
               CharButtonStyle(Color::quarnOrangeDark(), Color::quarnOrangeLight(), Color::gray(), false)),
          menu({"Stereo", "5.1", "7.1.4"}, CustomMenuStyle(Color::quarnPrimaryLight())),
          link(std::make_shared<LinkIcon>())
    {
        addAndMakeVisible(background);
        addAndMakeVisible(panelEffect);
        grid.setProps({{0.25, 0.5, 0.75}, {0.25, 0.5, 0.75}, 1.0, Color::darkGray()});
        // The grid is a child of the panel, not of the Sampler, so its bounds in resized are
        // relative to the panel.
        panel.addAndMakeVisible(grid);
        for (auto* c : std::initializer_list<juce::Component*>{&glowing, &rounded, &bordered, &solo, &mute,
                                                               &menu, &link})
            addAndMakeVisible(c);
        // The bridge is kept as a member so it lives as long as the Sampler. Its onClick stores
        // each event in lastGridClick, which the test reads.
        bridge = addMouseEventBridge(grid, {.onClick = [this](const MouseEvent& e) { lastGridClick = e; }});
        // Called after every child has been added, so the resulting layout pass places all of
        // them.
        setSize(700, 450);
    }

    void resized() override
    {
        background.setBounds(getLocalBounds());
        // Asks the effect view for bounds that put its content at x 40, y 40, 380 by 220. The
        // test's panel pixel at (45, 140) rests on this rectangle.
        panelEffect.setBounds(panelEffect.boundsForContent({40, 40, 380, 220}));
        // Inset 10 pixels on each side, which leaves a bare panel margin that the panel-colour
        // check samples.
        grid.setBounds(panel.getLocalBounds().reduced(10));
        // Each button keeps its own ideal size and gets only a position, so a style that changes
        // the ideal size does not disturb the others.
        auto place = [](StyledButton& b, int x, int y) { b.setBounds(b.getIdealSize().withPosition(x, y)); };
        place(glowing, 440, 40);
        place(rounded, 440, 110);
        place(bordered, 440, 180);
        place(solo, 440, 260);
        place(mute, 530, 260);
        menu.setBounds(menu.getIdealSize().withPosition(60, 300));
        link.setBounds(200, 296, 32, 32);
    }

    BackgroundView background{true};
    Panel panel;
    EffectView panelEffect;
    GridLines grid;
    StyledButton glowing, rounded, bordered, solo, mute;
    StyledMenu menu;
    ShapeView link;
    std::unique_ptr<MouseEventBridge> bridge;
    // Empty until the grid bridge delivers a click.
    std::optional<MouseEvent> lastGridClick;
};

TEST(ToolkitSampler, PiecesComposeAndTakeTheirClicks)
{
    Sampler sampler;
    kelvane::test::TestWindow window(sampler);
    window.lookAndFeel().setColorScheme(ColorScheme::dark);
    // Propagates the new scheme before painting, so the sampled pixels show dark-scheme colours.
    window.sendLookAndFeelChange();

    const auto image = kelvane::test::paintToImage(window);
    kelvane::test::saveArtefact(image, "toolkit-sampler");
    // A point near the bottom-right corner, checked against the dark background with a tolerance
    // of 10 per channel.
    EXPECT_TRUE(kelvane::test::coloursClose(image.getPixelAt(690, 440), juce::Colour(0x45, 0x45, 0x4A), 10))
        << "the dark background";
    // (45, 140) lies 5 pixels inside the panel's left edge, inside the 10-pixel margin left bare
    // by the grid, and halfway down the panel's 220-pixel height.
    const auto panelPixel = image.getPixelAt(40 + 5, 40 + 100);
    EXPECT_TRUE(kelvane::test::coloursClose(panelPixel, Color::panelBackground(), 2));

    int bypassClicks = 0;
    // The handler is set after painting and counts by reference, so exactly one click must arrive.
    sampler.glowing.onClick = [&] { ++bypassClicks; };
    kelvane::test::mouse::click(sampler.glowing, sampler.glowing.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ(bypassClicks, 1);

    kelvane::test::mouse::click(sampler.grid, {0, 0});
    ASSERT_TRUE(sampler.lastGridClick.has_value());
    // The grid's top-left pixel normalises to x 0 and y 1, so normalised y runs upward from the
    // bottom.
    EXPECT_EQ(sampler.lastGridClick->normalizedLocationInView, (juce::Point<double>(0, 1)));
}

} // namespace
