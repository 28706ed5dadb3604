#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace QuarnUI
{

// The common frame of every parameter panel: a title line with the name on the left
// and a value view and unit on the right, a content area below it, and a background
// layer behind everything, in a frame of fixed height.
//
// The value, content and background views belong to the panel that uses the layout;
// the layout places them and draws the texts.
class ParameterPanelLayout : public juce::Component
{
public:
    static constexpr double defaultWidth = 400.0;
    static constexpr double height = 58.0;
    // Above and below the body.
    static constexpr double verticalInset = 10.0;
    // At the sides of the body: with the body font, the longest name and the
    // widest value of our parameters fit a 200-point panel with room to spare.
    static constexpr double horizontalInset = 12.0;
    static constexpr double valueUnitSpacing = 2.0;
    // The least room between the name and the value.
    static constexpr double nameValueSpacing = 8.0;
    static constexpr double titleLineHeight = 16.0;

    struct Props
    {
        juce::String name;
        std::optional<juce::String> description;
        std::optional<double> width;
        std::optional<juce::String> unit;
    };

    // Where everything sits, in the panel's coordinates.
    struct Frames
    {
        juce::Rectangle<double> panel;
        juce::Rectangle<double> body;
        juce::Rectangle<double> name;
        juce::Rectangle<double> value;
        // Empty and of zero width without a unit.
        juce::Rectangle<double> unit;
        juce::Rectangle<double> content;
    };

    // The body is `width` x `height` inset by `verticalInset` above and below and by
    // `horizontalInset` at the sides. The value and unit take the title line's
    // right end; the name what is left of it, `nameValueSpacing` before the value. Content that needs more
    // height than the body leaves below the title line spills evenly over the insets, the panel's frame
    // staying as it is.
    static Frames frames(std::optional<double> width, double valueWidth, std::optional<double> unitWidth,
                         double contentHeight);

    // The name; with a description, an empty line and the description.
    static juce::String helpText(const juce::String& name, const std::optional<juce::String>& description);

    ParameterPanelLayout(Props props, juce::Component& value, juce::Component& content,
                         juce::Component& background);

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // The value view's wanted width and the content's wanted height; the layout asks
    // for them each time it lays out.
    void setValueWidth(double width);
    void setContentHeight(double height);

    Frames currentFrames() const;
    double panelWidth() const { return props.width.value_or(defaultWidth); }

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getUnitLabel() noexcept { return unitLabel; }

    // The body font of the interface, for every text of a panel.
    static juce::Font font();

    void resized() override;

private:
    void update();

    Props props;
    juce::Component& valueView;
    juce::Component& contentView;
    juce::Component& backgroundView;
    juce::Label nameLabel;
    juce::Label unitLabel;
    double valueWidth = 0.0;
    double contentHeight = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterPanelLayout)
};

} // namespace QuarnUI
