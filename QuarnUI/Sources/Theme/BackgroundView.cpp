/*
 * Paints the colour scheme's background picture, either stretched over the view or at its natural
 * size and centred. It keeps a copy resampled to the device's pixels, so repaints at the same size
 * and with the same picture reuse it.
 */
#include "QuarnUI/Sources/Theme/BackgroundView.h"

#include "QuarnUI/Sources/Theme/QuarnImage.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

namespace QuarnUI
{

BackgroundView::BackgroundView(bool r) : resizable(r)
{
    // Purely decorative: neither this view nor its children take clicks, so they reach what lies
    // beneath.
    setInterceptsMouseClicks(false, false);
}

juce::String BackgroundView::pictureName() const
{
    return QuarnLookAndFeel::colorSchemeOf(*this) == ColorScheme::dark ? "bgDarkMode" : "bg";
}

juce::Rectangle<float> BackgroundView::pictureArea() const
{
    const auto bounds = getLocalBounds().toFloat();
    if (resizable)
        return bounds;
    const auto natural = naturalSize(quarnImage(pictureName())).toFloat();
    // At natural size the picture may be larger than the view and then overhang it equally on each
    // side.
    return natural.withCentre(bounds.getCentre());
}

void BackgroundView::paint(juce::Graphics& g)
{
    const auto area = pictureArea();
    if (area.isEmpty())
        return;
    const auto name = pictureName();
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A sliver such as 0.3 points at scale 1 rounds to 0 pixels, so it is clamped to at least 1.
    const auto pixelWidth = juce::jmax(1, juce::roundToInt(area.getWidth() * scale));
    const auto pixelHeight = juce::jmax(1, juce::roundToInt(area.getHeight() * scale));
    // The picture is resampled only when its name or its pixel size changes: a 400 by 300 area at
    // scale 2 needs 800 by 600.
    if (name != scaledName || scaled.getWidth() != pixelWidth || scaled.getHeight() != pixelHeight)
    {
        scaled = quarnImage(name).rescaled(pixelWidth, pixelHeight, juce::Graphics::mediumResamplingQuality);
        scaledName = name;
    }
    g.drawImage(scaled, area, juce::RectanglePlacement::stretchToFit);
}

void BackgroundView::lookAndFeelChanged()
{
    // Clearing the name forces the next paint to rescale, even if the name and size still match.
    scaledName = {};
    repaint();
}

} // namespace QuarnUI
