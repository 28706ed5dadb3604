/*
 * Lays out and paints a pop-up menu's closed look. makeBody measures the title and places it, then
 * a chevron 5 points after it, all padded by 6 points. MenuLook::paint draws the title, strokes
 * the chevron in the same colour and outlines the frame with a rounded rectangle.
 */
#include "QuarnUI/Sources/Styles/CustomMenuStyle.h"

#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <cmath>

namespace QuarnUI
{

CustomMenuStyle::CustomMenuStyle(Color c) : color(c) {}

MenuLook CustomMenuStyle::makeBody(const MenuConfiguration& configuration) const
{
    MenuLook look;
    look.font = QuarnLookAndFeel::bodyFont();
    look.textColor = configuration.isEnabled ? Color::white() : Color::gray();
    look.outlineColor = color;
    // The insets match the padding used for the frames below, on every side.
    look.insets = juce::BorderSize<double>(padding);

    const auto textWidth = std::ceil(static_cast<double>(look.font.getStringWidthFloat(configuration.label)));
    const auto height = std::ceil(static_cast<double>(look.font.getHeight()));
    look.titleFrame = {padding, padding, textWidth, height};
    // For text 40 wide and 15 high: the title sits at (6, 6, 40, 15), the chevron at (51, 6, 7,
    // 15), and the frame is 64 by 27.
    look.chevronFrame = {padding + textWidth + chevronGap, padding, chevronWidth, height};
    look.frame = {0.0, 0.0, look.chevronFrame.getRight() + padding, height + 2 * padding};
    return look;
}

void MenuLook::paint(juce::Graphics& g, const juce::String& label, juce::Point<float> origin) const
{
    const auto title = titleFrame.toFloat().translated(origin.x, origin.y);
    const auto chevron = chevronFrame.toFloat().translated(origin.x, origin.y);
    const auto outline = frame.toFloat().translated(origin.x, origin.y);

    g.setColour(textColor);
    g.setFont(font);
    // A title that is too long ends in an ellipsis inside its frame.
    g.drawText(label, title, juce::Justification::centredLeft, true);

    // The borderless menu's chevron: a small downward "v".
    juce::Path v;
    const auto c = chevron.getCentre();
    // For a 7-point chevron the half width is 3.5, so the "v" is 7 wide and 3.5 tall about the
    // frame's centre.
    const auto half = chevron.getWidth() / 2.0f;
    v.startNewSubPath(c.x - half, c.y - half / 2.0f);
    v.lineTo(c.x, c.y + half / 2.0f);
    v.lineTo(c.x + half, c.y - half / 2.0f);
    // The chevron is still drawn in the text colour, so it greys out together with the title.
    g.strokePath(v, juce::PathStrokeType(1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour(outlineColor);
    // Shrinking by half the line width keeps the whole stroke inside the frame.
    g.drawRoundedRectangle(outline.reduced(static_cast<float>(outlineWidth) / 2.0f),
                           static_cast<float>(cornerRadius), static_cast<float>(outlineWidth));
}

} // namespace QuarnUI
