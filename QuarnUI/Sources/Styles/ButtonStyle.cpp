/*
 * Builds the look that every button style starts from: the font, the uniform padding, a label
 * frame sized from the text or from a fixed size, the padded frame around it and the pressed
 * scale. Styles then add their fill, colours and shapes on top of it.
 */
#include "QuarnUI/Sources/Styles/ButtonStyle.h"

#include <cmath>

namespace QuarnUI
{

ButtonLook ButtonStyle::baseLook(const ButtonConfiguration& configuration, const juce::Font& font,
                                 std::optional<juce::Point<double>> fixedLabelSize,
                                 std::optional<double> maxWidth)
{
    ButtonLook look;
    look.font = font;
    look.insets =
        juce::BorderSize<double>(verticalPadding, horizontalPadding, verticalPadding, horizontalPadding);

    double width = 0.0, height = 0.0;
    if (fixedLabelSize)
    {
        width = fixedLabelSize->x;
        height = fixedLabelSize->y;
    }
    else
    {
        // Measured sizes are rounded up to whole points, so the frame never clips the text.
        const auto textWidth = std::ceil(static_cast<double>(font.getStringWidthFloat(configuration.label)));
        height = std::ceil(static_cast<double>(font.getHeight()));
        width = juce::jmax(minimumLabelWidth, textWidth);
        // A fixed label size skips this step, so maxWidth has no effect on it.
        if (maxWidth)
        {
            // A flexible frame: it takes the width offered, between the minimum and the maximum.
            const auto offered =
                configuration.proposedWidth ? *configuration.proposedWidth - 2 * horizontalPadding : width;
            width = juce::jmax(minimumLabelWidth, juce::jmin(*maxWidth, offered));
        }
    }

    look.labelFrame = {horizontalPadding, verticalPadding, width, height};
    // For a 75 by 15 label the frame is 105 by 29, with the label frame at (15, 7).
    look.frame = {0.0, 0.0, width + 2 * horizontalPadding, height + 2 * verticalPadding};
    look.scale = configuration.isPressed ? pressedScale : 1.0;
    return look;
}

} // namespace QuarnUI
