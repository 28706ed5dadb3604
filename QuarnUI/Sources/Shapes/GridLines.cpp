/*
 * Strokes one path built from the props' fractional positions. It keeps the stroked fill in a
 * KeptFill, so later paints at the same size lay it straight into the target image. A props change
 * or a resize clears that fill, so the next paint takes it again.
 */
#include "QuarnUI/Sources/Shapes/GridLines.h"

namespace QuarnUI
{

GridLines::GridLines() : GridLines(Props{}) {}

GridLines::GridLines(Props p) : props(std::move(p))
{
    // Clicks pass through to the components below.
    setInterceptsMouseClicks(false, false);
}

void GridLines::setProps(Props newProps)
{
    // Equal props keep the taken fill and skip the repaint.
    if (newProps == props)
        return;
    props = std::move(newProps);
    fill.clear();
    repaint();
}

juce::Path GridLines::path(const Props& props, float width, float height)
{
    juce::Path path;
    for (const auto v : props.verticalLines)
    {
        // Example: a position of 0.25 in a view 200 wide gives x = 50.
        const auto x = static_cast<float>(v) * width;
        path.startNewSubPath(x, 0.0f);
        path.lineTo(x, height);
    }
    for (const auto u : props.horizontalLines)
    {
        const auto y = static_cast<float>(u) * height;
        path.startNewSubPath(0.0f, y);
        path.lineTo(width, y);
    }
    return path;
}

juce::PathStrokeType GridLines::stroke() const
{
    return juce::PathStrokeType(static_cast<float>(props.lineWidth), juce::PathStrokeType::mitered,
                                juce::PathStrokeType::butt);
}

void GridLines::resized()
{
    fill.clear();
}

void GridLines::paint(juce::Graphics& g)
{
    // The lines stay where they are from frame to frame: painted straight into
    // a picture, their fill is taken once for the size and laid again.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The fill is kept only at a physical scale of 1 and only when PaintTarget::of gives a target;
    // otherwise the lines are stroked as usual below.
    if (scale == 1.0f)
        if (auto target = PaintTarget::of(g))
        {
            if (!fill.isTaken())
            {
                juce::Path stroked;
                stroke().createStrokedPath(
                    stroked, path(props, static_cast<float>(getWidth()), static_cast<float>(getHeight())), {},
                    scale);
                fill.take(stroked, getLocalBounds());
            }
            // An image format the fill cannot lay falls through to ordinary stroking.
            if (fill.lay(*target, props.lineColor.toColour()))
                return;
        }

    const auto p = path(props, static_cast<float>(getWidth()), static_cast<float>(getHeight()));
    if (p.isEmpty())
        return;
    g.setColour(props.lineColor);
    g.strokePath(p, stroke());
}

} // namespace QuarnUI
