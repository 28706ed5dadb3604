/*
 * Implements the peak readout. It subscribes to the provider's objectWillChange and repaints on
 * each announcement, reading the label and colour from the provider only when it paints. A click
 * resets the provider's peaks through a mouse event bridge. setProps subscribes again only when
 * the provider itself changes.
 */
#include "QuarnUI/Sources/View/PeakDBText.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Utils/FixedPointText.h"

#include <cmath>

namespace QuarnUI
{

PeakDBText::PeakDBText(Props initialProps) : props(std::move(initialProps))
{
    KELVANE_PRECONDITION(props.provider != nullptr, "a peak readout needs a provider");
    observe();
    bridge =
        addMouseEventBridge(*this, {.onClick = [this](const MouseEvent&) { props.provider->resetPeaks(); }});
}

PeakDBText::~PeakDBText() = default;

void PeakDBText::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.provider != nullptr, "a peak readout needs a provider");
    const bool sameProvider = newProps.provider == props.provider;
    props = std::move(newProps);
    if (!sameProvider)
        observe();
    repaint();
}

// The subscription is stored in changes, replacing any earlier one. The callback captures this, so
// it lives no longer than the member that holds it.
void PeakDBText::observe()
{
    // Announced before the new value is stored: the repaint reads it later.
    changes = props.provider->objectWillChange.sink([this] { repaint(); });
}

juce::String PeakDBText::label(float maxPeakDB)
{
    // -70.5 dB gives "- inf dB", while exactly -70 dB is still formatted as a number.
    if (maxPeakDB < -70.0f)
        return "- inf dB";
    const juce::String sign = maxPeakDB >= 0.0f ? "+" : "";
    return sign + formatFixed(static_cast<double>(maxPeakDB), 1) + " dB";
}

juce::Colour PeakDBText::color(float maxPeakDB)
{
    return maxPeakDB >= 0.0f ? standardRed() : Color::lightGray().toColour();
}

juce::Font PeakDBText::font() const
{
    return QuarnLookAndFeel::font(props.fontSize);
}

juce::Rectangle<int> PeakDBText::idealBounds() const
{
    const auto f = font();
    // Takes the width of the current label in the current font and the font's height, both rounded
    // up so the text fits whole.
    return {0, 0, static_cast<int>(std::ceil(f.getStringWidthFloat(currentLabel()))),
            static_cast<int>(std::ceil(f.getHeight()))};
}

void PeakDBText::paint(juce::Graphics& g)
{
    g.setFont(font());
    g.setColour(currentColor());
    // Passing false means a label that does not fit is not shortened with an ellipsis.
    g.drawText(currentLabel(), getLocalBounds().toFloat(), juce::Justification::centred, false);
}

} // namespace QuarnUI
