#include "QuarnUI/Sources/Components/ParameterPanels/BoolParameterPanelView.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Styles/BorderedCapsuleButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingCapsuleButtonStyle.h"

namespace QuarnUI
{

BoolParameterPanelView::BoolParameterPanelView(Props initialProps, std::optional<std::vector<Color>> colors)
    : props(std::move(initialProps)), glowingButtonStyle(GlowingCapsuleButtonStyle(std::move(colors))),
      borderedButtonStyle(BorderedCapsuleButtonStyle(Color::lightGray(), Color::gray())),
      button(labelFor(props.value), props.value ? glowingButtonStyle : borderedButtonStyle),
      layout({props.name, props.description, props.width, std::nullopt}, valueView, content, background)
{
    background.setInterceptsMouseClicks(false, false);
    content.setInterceptsMouseClicks(false, false);
    QuarnUI::cursor(button, juce::MouseCursor::PointingHandCursor);
    button.onClick = [this]
    {
        if (props.onClick)
            props.onClick();
    };
    addAndMakeVisible(layout);
    // The button is the panel's own child, so its glow is not cut at the content's edge.
    addAndMakeVisible(button);
    setSize(juce::roundToInt(layout.panelWidth()), juce::roundToInt(ParameterPanelLayout::height));
    update();
}

BoolParameterPanelView::~BoolParameterPanelView() = default;

void BoolParameterPanelView::setProps(Props newProps)
{
    props = std::move(newProps);
    update();
}

void BoolParameterPanelView::update()
{
    layout.setProps({props.name, props.description, props.width, std::nullopt});
    button.setButtonText(labelFor(props.value));
    button.setStyle(props.value ? glowingButtonStyle : borderedButtonStyle);
    resized();
}

void BoolParameterPanelView::resized()
{
    layout.setBounds(getLocalBounds().withSizeKeepingCentre(juce::roundToInt(layout.panelWidth()),
                                                            juce::roundToInt(ParameterPanelLayout::height)));
    // Both looks are as tall, so the content's height does not change with the value.
    const auto look = button.getStyle().makeBody({button.getButtonText(), false, true, std::nullopt});
    layout.setContentHeight(look.frame.getHeight());
    const auto ideal = button.getIdealSize();
    const auto area = getLocalArea(&layout, content.getBounds());
    // The button's frame starts at the content's left edge; its margin lies around it.
    button.setBounds(ideal.withCentre({area.getX() + juce::roundToInt(look.frame.getWidth() / 2.0),
                                       area.getY() + juce::roundToInt(look.frame.getHeight() / 2.0)}));
}

} // namespace QuarnUI
