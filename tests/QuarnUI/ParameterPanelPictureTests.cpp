/*
 * Renders parameter panels on the window's background colour inside a test window, saves the
 * pictures as artefacts and checks chosen pixels against the theme colours. PictureFixture stacks
 * a background component and the panel in one root component, both filling its 58-high bounds, and
 * shows the root in a TestWindow. picture paints the root once at the saved scale and once at
 * scale 1, so pixel checks can use component coordinates. The tests cover the float panel at rest
 * and while typing, and the bool and choice panels.
 */
#include "RecordingParameter.h"

#include "QuarnUI/Sources/Components/ParameterPanels/BoolParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ChoiceParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanel.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "support/MessageLoop.h"
#include "support/UITest.h"

#include <gtest/gtest.h>

namespace QuarnUI
{
namespace
{

using kelvane::test::coloursClose;
using kelvane::test::countPixels;
using kelvane::test::pixelAt;
using kelvane::test::ScopedAnimationsOff;
using kelvane::test::TestWindow;
using test::RecordingParameter;

// Panels as a user sees them: on the window's background, saved as pictures for a
// person to look at, with chosen pixels checked.
struct PictureFixture
{
    // Declared first so animations are off before the panel is shown and stay off until the
    // fixture is destroyed.
    ScopedAnimationsOff noAnimations;
    juce::Component root;
    std::unique_ptr<TestWindow> window;

    struct Backdrop : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(Color::background()); }
    } backdrop;

    PictureFixture(juce::Component& panel, int width = 400)
    {
        root.setSize(width, 58);
        // The backdrop is added before the panel so that it is painted beneath it.
        root.addAndMakeVisible(backdrop);
        backdrop.setBounds(root.getLocalBounds());
        root.addAndMakeVisible(panel);
        panel.setBounds(root.getLocalBounds());
        window = std::make_unique<TestWindow>(root, juce::Rectangle<int>(100, 100, width, 58));
    }

    juce::Image picture(const juce::String& name, float scale = 2.0f)
    {
        auto image = kelvane::test::paintToImage(root, scale);
        kelvane::test::saveArtefact(image, name);
        // The saved picture is painted at the default scale of 2, but a second paint at scale 1 is
        // returned so that pixel positions equal component coordinates.
        return scale == 1.0f ? image : kelvane::test::paintToImage(root, 1.0f);
    }
};

bool isLight(juce::Colour c)
{
    // Only brightness is tested, so both light grey and white count.
    return c.getBrightness() > 0.6f;
}

TEST(ParameterPanelPicture, FloatPanelShowsNameValueTriangleAndBar)
{
    auto parameter = std::make_shared<RecordingParameter>();
    // At 0.25 the fill should end a quarter of the way along the bar.
    parameter->value = 0.25f;
    FloatParameterPanel panel(parameter);
    PictureFixture f(panel);
    const auto image = f.picture("float-panel");

    auto& view = panel.getView();
    const auto bar = view.getValueBar().getBounds();
    // The filled part starts violet and the rest is dark grey.
    const auto start = pixelAt(image, bar.getX() + 3, bar.getCentreY());
    EXPECT_TRUE(coloursClose(start, Color::quarnPrimaryDark(), 40)) << start.toDisplayString(true);
    const auto unfilled = pixelAt(image, bar.getX() + bar.getWidth() / 2, bar.getCentreY());
    EXPECT_TRUE(coloursClose(unfilled, Color::darkGray(), 6)) << unfilled.toDisplayString(true);
    // The filled part ends at a quarter of the bar.
    const int fillEnd = bar.getX() + bar.getWidth() / 4;
    EXPECT_FALSE(coloursClose(pixelAt(image, fillEnd - 2, bar.getCentreY()), Color::darkGray(), 6));
    EXPECT_TRUE(coloursClose(pixelAt(image, fillEnd + 2, bar.getCentreY()), Color::darkGray(), 6));

    // The triangle: light grey above the end of the fill.
    auto& slider = view.getSlider().getSliderBase();
    // The handle's area is mapped from the slider into view coordinates, which are picture
    // coordinates because the view fills the root at 0, 0.
    const auto handle = view.getLocalArea(&slider, slider.getHandleArea().getBounds());
    EXPECT_NEAR(handle.getCentreX(), fillEnd, 1);
    EXPECT_TRUE(coloursClose(pixelAt(image, handle.getCentreX(), handle.getY() + 5), Color::lightGray(), 12));
    EXPECT_LT(handle.getBottom(), bar.getY());

    // Name on the left and the value text on the right are drawn in light grey.
    const auto name = view.getLayout().getNameLabel().getBounds();
    const auto nameArea = image.getClippedImage(name);
    EXPECT_GT(countPixels(nameArea, isLight), 20);
    const auto value = view.getValueText().getParentComponent()->getBounds();
    EXPECT_GT(countPixels(image.getClippedImage(value), isLight), 10);
    // The value text starts more than 200 to the right of the name, in the right part of the
    // 400-wide panel.
    EXPECT_GT(value.getX(), name.getX() + 200);
    // Nothing of the panel leaves its frame.
    EXPECT_EQ(view.getBounds(), juce::Rectangle<int>(0, 0, 400, 58));
}

TEST(ParameterPanelPicture, TypingFieldIsLegible)
{
    auto parameter = std::make_shared<RecordingParameter>();
    FloatParameterPanel panel(parameter);
    PictureFixture f(panel);
    auto& text = panel.getView().getValueText();
    // Clicking the value text enters the typing mode that this picture shows.
    kelvane::test::mouse::click(text, text.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE(panel.getView().isTextEditMode());
    const auto image = f.picture("float-panel-typing");
    ASSERT_NE(panel.getView().getTextField(), nullptr);
    const auto field = panel.getView().getTextField()->getBounds();
    EXPECT_GE(field.getWidth(), 58);
    // Dark text on a light field.
    EXPECT_TRUE(isLight(pixelAt(image, field.getX() + 1, field.getCentreY())));
    EXPECT_GT(
        countPixels(image.getClippedImage(field), [](juce::Colour c) { return c.getBrightness() < 0.3f; }),
        10);
}

TEST(ParameterPanelPicture, BoolAndChoicePanels)
{
    // The on state (1.0) and the off state (0.0) each get their own picture.
    for (const float value : {1.0f, 0.0f})
    {
        auto parameter = std::make_shared<RecordingParameter>();
        parameter->boolean = true;
        parameter->parameterName = "Bypass";
        parameter->value = value;
        ParameterPanel panel(parameter);
        PictureFixture f(panel);
        const auto image = f.picture(value != 0.0f ? "bool-panel-on" : "bool-panel-off");
        auto& styled = panel.boolPanel()->getButton();
        const auto button = panel.getLocalArea(&styled, styled.getLocalBounds());
        EXPECT_GT(countPixels(image.getClippedImage(button), isLight), 10);
        // The capsule itself (its glow may reach further) stays inside the panel.
        EXPECT_LE(button.getCentreY() + styled.currentLook().frame.getHeight() / 2.0, 58.0);
    }

    auto parameter = std::make_shared<RecordingParameter>();
    parameter->parameterName = "Mode";
    // Three value texts make this a choice panel.
    parameter->valueStrings = {"Low", "Mid", "High"};
    ParameterPanel panel(parameter);
    PictureFixture f(panel);
    const auto image = f.picture("choice-panel");
    const auto button = panel.getLocalArea(&panel.choicePanel()->getMenuButton(),
                                           panel.choicePanel()->getMenuButton().getLocalBounds());
    EXPECT_GT(countPixels(image.getClippedImage(button), isLight), 10);
    EXPECT_LE(button.getBottom(), 58);
}

} // namespace
} // namespace QuarnUI
