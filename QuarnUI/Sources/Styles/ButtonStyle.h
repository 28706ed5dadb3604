#pragma once

#include "QuarnUI/Sources/Styles/ButtonLook.h"

namespace QuarnUI
{

// A button style: a pure function from a button's configuration to its look.
class ButtonStyle
{
public:
    virtual ~ButtonStyle() = default;

    virtual ButtonLook makeBody(const ButtonConfiguration& configuration) const = 0;

    // Paints the button of this configuration with its top-left at origin.
    void paint(juce::Graphics& g, const ButtonConfiguration& configuration,
               juce::Point<float> origin = {}) const
    {
        makeBody(configuration).paint(g, configuration.label, origin);
    }

    // The shared steps: the label in a frame at least 75 points wide (or the
    // given fixed size), centred, padded 15 points left and right and 7 at
    // top and bottom, scaled to 0.95 while pressed.
    static ButtonLook baseLook(const ButtonConfiguration& configuration, const juce::Font& font,
                               std::optional<juce::Point<double>> fixedLabelSize = {},
                               std::optional<double> maxWidth = {});

    static constexpr double minimumLabelWidth = 75.0;
    static constexpr double horizontalPadding = 15.0;
    static constexpr double verticalPadding = 7.0;
    static constexpr double pressedScale = 0.95;
};

} // namespace QuarnUI
