/*
 * Lays out a parameter panel's title line, content area and background, and places views the panel
 * owns into them. frames is a pure function of width, value width, unit width and content height;
 * currentFrames feeds it the stored props and sizes, and resized applies its rectangles to the
 * borrowed views and the two labels owned here. Every setter ends in resized, directly or through
 * update, so the views always follow the latest props and sizes.
 */
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

ParameterPanelLayout::Frames ParameterPanelLayout::frames(std::optional<double> width, double valueWidth,
                                                          std::optional<double> unitWidth,
                                                          double contentHeight)
{
    Frames f;
    f.panel = {0.0, 0.0, width.value_or(defaultWidth), height};

    // Example: height 58 minus 2 x 10 inset leaves 38; content of 20 wants 16 + 20 = 36, so the
    // body stays 38; content of 30 wants 46, and the body grows to 46.
    const double wanted = titleLineHeight + juce::jmax(0.0, contentHeight);
    const double bodyHeight = juce::jmax(height - 2.0 * verticalInset, wanted);
    // Centred, a 46-high body runs from y 6 to 52, taking 4 points of each inset; with width 400
    // the body is x 12 and 376 wide.
    f.body =
        f.panel.reduced(horizontalInset, 0.0)
            .withSizeKeepingCentre(juce::jmax(0.0, f.panel.getWidth() - 2.0 * horizontalInset), bodyHeight);

    auto title = f.body.withHeight(titleLineHeight);
    if (unitWidth.has_value())
    {
        // The title line is cut from the right: the unit first, then the spacing, then the value,
        // and the name gets what remains.
        f.unit = title.removeFromRight(juce::jmax(0.0, *unitWidth));
        title.removeFromRight(valueUnitSpacing);
    }
    else
    {
        // Without a unit, a zero-sized rectangle at the title's right end gives the hidden unit
        // label empty bounds.
        f.unit = {title.getRight(), title.getY(), 0.0, 0.0};
    }
    // Example: title 376 wide, unit 20 and spacing 2 leave 354; a value width of 80 takes 80,
    // leaving 274; a value wider than what is left is clamped to it.
    f.value = title.removeFromRight(juce::jmin(title.getWidth(), juce::jmax(0.0, valueWidth)));
    // The name loses up to 8 points at its right, less when the remaining title is narrower than
    // that.
    f.name = title.withTrimmedRight(juce::jmin(title.getWidth(), nameValueSpacing));

    // The content sits at the bottom of the body; a flexible space fills what is left.
    const double available = f.body.getHeight() - titleLineHeight;
    // Example: a 38-high body leaves 22 below the title; content of 20 starts 18 below the body's
    // top. Content taller than that is clamped to the 22.
    const double contentH = juce::jmin(available, juce::jmax(0.0, contentHeight));
    f.content = f.body.withTrimmedTop(f.body.getHeight() - contentH);
    return f;
}

juce::String ParameterPanelLayout::helpText(const juce::String& name,
                                            const std::optional<juce::String>& description)
{
    if (description.has_value())
        return name + "\n\n" + *description;
    return name;
}

juce::Font ParameterPanelLayout::font()
{
    return QuarnLookAndFeel::bodyFont();
}

ParameterPanelLayout::ParameterPanelLayout(Props initialProps, juce::Component& value,
                                           juce::Component& content, juce::Component& background)
    : props(std::move(initialProps)), valueView(value), contentView(content), backgroundView(background)
{
    // Both labels share font, zero border, no horizontal squeezing and the light gray text.
    for (auto* label : {&nameLabel, &unitLabel})
    {
        label->setFont(font());
        label->setBorderSize({});
        label->setMinimumHorizontalScale(1.0f);
        // The name label takes the pointer so its tooltip, the help text, can show; the unit label
        // below lets everything through.
        label->setInterceptsMouseClicks(true, false);
        label->setColour(juce::Label::textColourId, Color::lightGray());
    }
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    unitLabel.setJustificationType(juce::Justification::centredRight);
    unitLabel.setInterceptsMouseClicks(false, false);

    // Children added earlier lie beneath later ones, so the background goes first and everything
    // else is drawn over it.
    addAndMakeVisible(backgroundView);
    addAndMakeVisible(nameLabel);
    addAndMakeVisible(valueView);
    addAndMakeVisible(unitLabel);
    addAndMakeVisible(contentView);
    // update runs last, after every view is a child, so the labels have text and all bounds are
    // set before the first paint.
    update();
}

void ParameterPanelLayout::setProps(Props newProps)
{
    props = std::move(newProps);
    update();
}

void ParameterPanelLayout::setValueWidth(double width)
{
    // Only a real change lays out again, so a value view that reports its width on every repaint
    // causes no extra layout.
    if (width != valueWidth)
    {
        valueWidth = width;
        resized();
    }
}

void ParameterPanelLayout::setContentHeight(double newHeight)
{
    if (newHeight != contentHeight)
    {
        contentHeight = newHeight;
        resized();
    }
}

void ParameterPanelLayout::update()
{
    nameLabel.setText(props.name, juce::dontSendNotification);
    nameLabel.setTooltip(helpText(props.name, props.description));
    unitLabel.setText(props.unit.value_or(juce::String()), juce::dontSendNotification);
    unitLabel.setVisible(props.unit.has_value());
    resized();
}

ParameterPanelLayout::Frames ParameterPanelLayout::currentFrames() const
{
    std::optional<double> unitWidth;
    if (props.unit.has_value())
        unitWidth = std::ceil(font().getStringWidthFloat(*props.unit));
    return frames(props.width, valueWidth, unitWidth, contentHeight);
}

void ParameterPanelLayout::resized()
{
    const auto f = currentFrames();
    // getSmallestIntegerContainer rounds outward, so no view is smaller than its frame.
    backgroundView.setBounds(f.panel.getSmallestIntegerContainer());
    nameLabel.setBounds(f.name.getSmallestIntegerContainer());
    valueView.setBounds(f.value.getSmallestIntegerContainer());
    unitLabel.setBounds(f.unit.getSmallestIntegerContainer());
    contentView.setBounds(f.content.getSmallestIntegerContainer());
}

} // namespace QuarnUI
