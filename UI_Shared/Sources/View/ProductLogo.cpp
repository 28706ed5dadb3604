/*
 * Draws the logo inside the largest square centred in the component: a filled disc, then one
 * stroked ring for each entry in ringScales, all in the gradient from the props. The logo takes no
 * clicks and repaints whenever its props are replaced.
 */
#include "UI_Shared/Sources/View/ProductLogo.h"

namespace UI_Shared
{

ProductLogo::ProductLogo(Props p) : props(std::move(p))
{
    setInterceptsMouseClicks(false, false);
}

void ProductLogo::setProps(Props p)
{
    props = std::move(p);
    repaint();
}

juce::Rectangle<float> ProductLogo::square(juce::Rectangle<float> area)
{
    // A 30 by 20 area gives a 20 by 20 square centred at (15, 10).
    const auto side = std::min(area.getWidth(), area.getHeight());
    return juce::Rectangle<float>(side, side).withCentre(area.getCentre());
}

void ProductLogo::paint(juce::Graphics& g)
{
    const auto frame = square(getLocalBounds().toFloat());
    // An area with no width or no height draws nothing.
    if (frame.isEmpty())
        return;
    const auto centre = frame.getCentre();
    const auto side = frame.getWidth();

    const auto disc = frame.withSizeKeepingCentre(side * discScale, side * discScale);
    g.setGradientFill(props.linearGradient.in(disc));
    g.fillEllipse(disc);

    // The rings' gradient spans the whole square while the disc's spans only the disc, so the same
    // colours spread differently over each.
    g.setGradientFill(props.linearGradient.in(frame));
    for (auto scale : ringScales)
    {
        juce::Path ring;
        ring.addEllipse(frame.withSizeKeepingCentre(side * scale, side * scale).withCentre(centre));
        g.strokePath(ring, juce::PathStrokeType(ringWidth(side), juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
    }
}

} // namespace UI_Shared
