/*
 * Renders UI components inside a test window, so that the look-and-feel and the chosen colour
 * scheme apply, and saves each picture as an artefact. It then checks sampled pixels against theme
 * colours. Each test builds and sizes a component and calls render. It then probes single pixels,
 * or counts pixels that pass a predicate inside areas found with areaIn or from screen bounds.
 * composited flattens a picture onto the window's background colour, so translucent grounds are
 * judged as they appear. isLight and text supply a brightness test and plain text content for the
 * views under test.
 */
#include "QuarnUI/Sources/Components/RoundedCard.h"
#include "QuarnUI/Sources/Components/TextLine.h"
#include "QuarnUI/Sources/Components/Warning.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/View/AboutView.h"
#include "QuarnUI/Sources/View/CollapsibleContainer.h"
#include "QuarnUI/Sources/View/SettingsView.h"
#include "QuarnUI/Sources/View/SplitView.h"
#include "QuarnUI/Sources/View/XYPadView.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace
{

using namespace kelvane::test;

// Paints a component inside a test window (so our look-and-feel is in effect)
// and keeps the picture, over the window's background colour, as an artefact.
juce::Image render(juce::Component& component, const juce::String& name,
                   QuarnUI::ColorScheme scheme = QuarnUI::ColorScheme::light)
{
    // The window is local, so the component is attached only for this call and the window is torn
    // down on return.
    TestWindow window(component, {100, 100, component.getWidth(), component.getHeight()});
    // The scheme is set before painting so that this picture uses it; callers that pass nothing
    // get the light scheme.
    window.lookAndFeel().setColorScheme(scheme);
    auto image = paintToImage(component);
    // Only the saved artefact is flattened onto the background. The image returned below is the
    // raw painted one, so translucent pixels keep their alpha for the checks.
    juce::Image shown(juce::Image::ARGB, image.getWidth(), image.getHeight(), true);
    {
        juce::Graphics g(shown);
        g.fillAll(QuarnUI::Color::background());
        g.drawImageAt(image, 0, 0);
    }
    saveArtefact(shown, name);
    return image;
}

// The picture over the window's background colour, as the artefact shows it.
juce::Image composited(const juce::Image& image)
{
    // An RGB image has no alpha channel, so the result is opaque, unlike the ARGB image that
    // render returns.
    juce::Image shown(juce::Image::RGB, image.getWidth(), image.getHeight(), true);
    juce::Graphics g(shown);
    g.fillAll(QuarnUI::Color::background());
    g.drawImageAt(image, 0, 0);
    return shown;
}

// Where a component inside the rendered one lies in its picture.
juce::Rectangle<int> areaIn(juce::Component& root, juce::Component& part)
{
    // The part's own bounds are converted into root's local coordinates, which the tests use as
    // pixel positions in root's picture.
    return root.getLocalArea(&part, part.getLocalBounds());
}

bool isLight(juce::Colour c)
{
    // Brightness runs from 0 to 1, so only near-white pixels pass; the tests use this to count
    // light text and labels.
    return c.getBrightness() > 0.8f;
}

// The string becomes a regular-weight TextLine at bodySize unless a size is given; the tests use
// it as content for cards and containers.
std::unique_ptr<juce::Component> text(const juce::String& s, float size = QuarnUI::TextLine::bodySize)
{
    return std::make_unique<QuarnUI::TextLine>(
        QuarnUI::TextLine::Props{s, size, QuarnUI::QuarnLookAndFeel::Weight::regular, std::nullopt, false});
}

TEST(CardsRendering, CardOverABackdropThatFillsTheArea)
{
    // A 300 by 200 card in an 800 by 600 area. The probes below expect it centred, spanning x 250
    // to 550 and y 200 to 400.
    QuarnUI::RoundedCard card(300, 200, text("Card content"));
    card.setSize(800, 600);
    const auto image = render(card, "rounded-card");

    const auto backdrop = juce::Colour(QuarnUI::Color::backdrop());
    // Opposite corners of the area, far from the card, must show the backdrop.
    EXPECT_TRUE(coloursClose(pixelAt(image, 5, 5), backdrop)) << pixelAt(image, 5, 5).toString();
    EXPECT_TRUE(coloursClose(pixelAt(image, 795, 595), backdrop));
    // Just inside the card's corner square but outside its rounded corner.
    EXPECT_TRUE(coloursClose(pixelAt(image, 251, 201), backdrop));
    EXPECT_TRUE(coloursClose(pixelAt(image, 260, 300), QuarnUI::Color::background()));
    EXPECT_TRUE(coloursClose(pixelAt(image, 540, 390), QuarnUI::Color::background()));
    // Five pixels past the card's right edge at 550, the backdrop shows again.
    EXPECT_TRUE(coloursClose(pixelAt(image, 555, 300), backdrop));
}

TEST(CardsRendering, AboutCardShowsItsLinesAndScrolls)
{
    // Twelve licence lines plus three names give the 15 list lines checked below.
    std::vector<juce::String> licences;
    for (int i = 0; i < 12; ++i)
        licences.push_back("Licence text number " + juce::String(i + 1) +
                           " of the software used by the product");
    QuarnUI::AboutView about(
        licences, {"Ada Example", "Bo Sample", "Cy Placeholder"}, [] {},
        [] { return text("Product 1.0", 20.0f); });
    about.setSize(700, 450);
    const auto image = render(about, "about-view");

    EXPECT_EQ(about.getListLines().size(), 15u);
    auto& scroll = about.getScrollView();
    // The scrolled content must be taller than the scroll view itself for scrolling to be
    // possible.
    EXPECT_GT(scroll.getViewedComponent()->getHeight(), scroll.getHeight()) << "more lines than fit scroll";
    EXPECT_TRUE(scroll.canScrollVertically());
    EXPECT_TRUE(scroll.getVerticalScrollBar().isVisible()) << "with a scroll indicator";
    // The "Close" label in the standard blue somewhere on the card's top right.
    const auto close =
        about.getCloseButton().getScreenBounds().translated(-about.getScreenX(), -about.getScreenY());
    // The close button's screen bounds, minus the view's screen position, give its area in the
    // view's picture. More than five pixels with blue above 200 and red below 120 count as the
    // label.
    EXPECT_GT(countPixels(image.getClippedImage(close),
                          [](juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 120; }),
              5);
}

TEST(CardsRendering, SettingsCardAndWarning)
{
    QuarnUI::SettingsView settings([] {}, [] { return text("Channel toggles go here"); });
    settings.setSize(700, 450);
    const auto settingsImage = render(settings, "settings-view");
    // The card over the backdrop, the title and "close" in its bar, the content below.
    const auto card = juce::Rectangle<int>(static_cast<int>(QuarnUI::SettingsView::maxWidth),
                                           static_cast<int>(QuarnUI::SettingsView::maxHeight))
                          .withCentre(settings.getLocalBounds().getCentre());
    // The card is expected at maxWidth by maxHeight, centred in the view. A pixel 20 in from its
    // bottom-left corner is taken as the card's ground colour.
    const auto cardColour = pixelAt(settingsImage, card.getX() + 20, card.getBottom() - 20);
    EXPECT_TRUE(coloursClose(pixelAt(settingsImage, 5, 5), QuarnUI::Color::backdrop()))
        << pixelAt(settingsImage, 5, 5).toString();
    EXPECT_TRUE(coloursClose(cardColour, QuarnUI::Color::background())) << cardColour.toString();
    const auto bar = areaIn(settings, settings.getNavBar());
    const auto close = areaIn(settings, settings.getCloseButton());
    // The title area is the navigation bar cut off at the close button's left edge.
    EXPECT_GT(countPixels(settingsImage.getClippedImage(bar.withRight(close.getX())), isLight), 40) << "the title";
    EXPECT_GT(countPixels(settingsImage.getClippedImage(close), isLight), 10) << "the close label";
    // More than half of the close area must be neither light nor within tolerance 12 of the card's
    // ground, so the button paints a ground of its own.
    EXPECT_GT(countPixels(settingsImage.getClippedImage(close),
                          [&](juce::Colour c) { return !coloursClose(c, cardColour, 12) && !isLight(c); }),
              close.getWidth() * close.getHeight() / 2)
        << "the close button's own background";
    ASSERT_NE(settings.getContent(), nullptr);
    const auto content = areaIn(settings, *settings.getContent());
    // A strict comparison against bottom minus one means the content starts at or below the bar's
    // bottom edge.
    EXPECT_GT(content.getY(), bar.getBottom() - 1);
    EXPECT_GT(countPixels(settingsImage.getClippedImage(content), isLight), 60) << "the content's text";

    QuarnUI::Warning warning([] {});
    warning.setSize(600, 300);
    const auto image = render(warning, "warning");
    // These checks rely on render returning the unflattened picture, so alpha is read exactly as
    // painted.
    EXPECT_EQ(pixelAt(image, 3, 3).getAlpha(), 191);
    EXPECT_EQ(pixelAt(image, 3, 3).getRed(), 0);
}

TEST(CardsRendering, ContainersAndPad)
{
    QuarnUI::CollapsibleContainer container([] { return text("Header"); },
                                            [] { return text("Content", 20.0f); });
    // Only the width changes; the height stays whatever the container gave itself.
    container.setSize(300, container.getHeight());
    // Judged as shown: the bar's ground is a translucent light over the window's background.
    const auto containerImage = composited(render(container, "collapsible-container", QuarnUI::ColorScheme::dark));
    // Open: the header and its chevron on the bar, the content below it on another ground.
    auto& headerBar = container.getHeaderBar();
    const auto barArea = areaIn(container, headerBar);
    const auto contentArea = areaIn(container, container.getCollapsibleView().getContentView());
    EXPECT_GE(contentArea.getY(), barArea.getBottom());
    EXPECT_GT(countPixels(containerImage.getClippedImage(areaIn(container, headerBar.getHeader())), isLight), 20)
        << "the header";
    // Symbol bounds are in the toggle's coordinates. Adding the toggle's position within the
    // container places them in the picture.
    const auto symbol = headerBar.getToggle().getSymbolBounds().toNearestInt() +
                        areaIn(container, headerBar.getToggle()).getPosition();
    // The threshold of 0.5 is looser than isLight, so dimmer chevron pixels count too.
    EXPECT_GT(countPixels(containerImage.getClippedImage(symbol),
                          [](juce::Colour c) { return c.getBrightness() > 0.5f; }),
              5)
        << "the chevron";
    EXPECT_GT(countPixels(containerImage.getClippedImage(contentArea), isLight), 40) << "the content";
    // The two samples are taken near the top of the bar and near the bottom-right of the content.
    // The two grounds must differ by more than tolerance 8.
    const auto barGround = pixelAt(containerImage, barArea.getRight() - 60, barArea.getY() + 3);
    const auto contentGround = pixelAt(containerImage, contentArea.getRight() - 5, contentArea.getBottom() - 3);
    EXPECT_FALSE(coloursClose(barGround, contentGround, 8)) << barGround.toString() << " " << contentGround.toString();

    QuarnUI::SplitView::Props props;
    props.dividerThickness = 20;
    props.initailDividerOffset = {0, 40};
    props.contentLeft = [] { return text("L"); };
    props.contentRight = [] { return text("R"); };
    props.content = [] { return QuarnUI::SplitView::Panes(text("Top pane"), text("Bottom pane")); };
    QuarnUI::SplitView split(std::move(props));
    split.setSize(300, 400);
    const auto splitImage = render(split, "split-view");
    // Handle bounds are relative to the bar; only the bar's y offset is added to place them in the
    // split view's picture.
    const auto handle = split.getHandle().getBounds().translated(0, split.getBar().getY());
    EXPECT_TRUE(coloursClose(pixelAt(splitImage, handle.getCentreX(), handle.getCentreY()),
                             juce::Colour(0xff8e8e93)));

    QuarnUI::XYPadView::Props padProps;
    padProps.offsetFromCenter = {0.5, 0.5};
    padProps.foregroundStyle = QuarnUI::Color::darkGray();
    QuarnUI::XYPadView pad(padProps);
    pad.setSize(240, 120);
    const auto padImage = render(pad, "xy-pad");
    // The pixel at the knob's centre must be exactly white, with no tolerance.
    const auto knob = pad.getKnobBounds().getCentre().toInt();
    EXPECT_EQ(pixelAt(padImage, knob.x, knob.y), juce::Colours::white);
    // A point near the pad's top-left corner must show the foreground style.
    EXPECT_TRUE(coloursClose(pixelAt(padImage, 30, 30), QuarnUI::Color::darkGray()));
}

} // namespace
