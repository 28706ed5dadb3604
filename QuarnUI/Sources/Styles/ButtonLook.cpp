/*
 * Turns a finished ButtonLook into paths, hit tests and pixels. shapePath lays a shape over a
 * rectangle for hitting, clipping and stroking. margin gives how far the border and the shadow
 * reach past the frame. paint draws the fill and the label inside the clip, then the border, all
 * scaled about the frame's centre and wrapped in the shadow effect when one is visible.
 */
#include "QuarnUI/Sources/Styles/ButtonLook.h"

#include <cmath>

namespace QuarnUI
{

juce::Path ButtonLook::shapePath(ButtonShape shape, juce::Rectangle<float> area) const
{
    juce::Path path;
    switch (shape)
    {
    case ButtonShape::rectangle:
        path.addRectangle(area);
        break;
    case ButtonShape::capsule:
        // The radius is half the shorter side, so both ends are fully round; a 105 by 34 area gets
        // a radius of 17.
        path.addRoundedRectangle(area, juce::jmin(area.getWidth(), area.getHeight()) / 2.0f);
        break;
    case ButtonShape::circle:
    {
        // A circle whose diameter is the shorter side, centred; a 50 by 34 area gets a 34-point
        // circle in its middle.
        const auto d = juce::jmin(area.getWidth(), area.getHeight());
        path.addEllipse(area.withSizeKeepingCentre(d, d));
        break;
    }
    case ButtonShape::roundedRectangle:
        path.addRoundedRectangle(area, static_cast<float>(cornerRadius));
        break;
    }
    return path;
}

int ButtonLook::margin() const
{
    // A stroke is centred on its outline, so only half the line width reaches outside the frame.
    double reach = border ? border->lineWidth / 2.0 : 0.0;
    // A fully transparent shadow adds nothing to the margin, and paint skips it too.
    if (shadow && shadow->color.opacity() > 0.0)
        reach += ViewEffect({*shadow}).margin();
    // Rounds up to whole points; a 2-point border with no shadow gives 1.
    return static_cast<int>(std::ceil(reach));
}

bool ButtonLook::hits(juce::Point<float> point) const
{
    // The pressed scale shrinks the drawing, not the place that takes clicks.
    return shapePath(hitArea, frame.toFloat()).contains(point);
}

void ButtonLook::paint(juce::Graphics& g, const juce::String& label, juce::Point<float> origin) const
{
    const auto area = frame.toFloat().translated(origin.x, origin.y);
    const auto text = labelFrame.toFloat().translated(origin.x, origin.y);

    juce::Graphics::ScopedSaveState state(g);
    // Scales about the frame's centre, so a pressed button at 0.95 shrinks toward its middle and
    // keeps that middle in place.
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale), static_cast<float>(scale),
                                                area.getCentreX(), area.getCentreY()));

    auto paintBody = [&](juce::Graphics& body)
    {
        {
            juce::Graphics::ScopedSaveState clipped(body);
            // The clip covers only the fill and the text. The border is stroked after this scope
            // closes, so the clip never cuts it.
            if (clip)
                body.reduceClipRegion(shapePath(*clip, area));
            if (fill)
            {
                if (auto* colour = std::get_if<Color>(&*fill))
                    body.setColour(*colour);
                else
                    body.setGradientFill(std::get<LinearGradient>(*fill).in(area));
                // The whole frame is filled, and the clip alone gives the fill its shape; without
                // a clip the fill is a plain rectangle.
                body.fillRect(area);
            }
            body.setColour(textColor);
            body.setFont(font);
            // The last argument lets a label that is too wide end in an ellipsis.
            body.drawText(label, text, juce::Justification::centred, true);
        }
        if (border)
        {
            body.setColour(border->color);
            // The border follows the hit area's shape, not the clip's.
            body.strokePath(shapePath(hitArea, area),
                            juce::PathStrokeType(static_cast<float>(border->lineWidth),
                                                 juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    };

    // The shadow effect gets the body painter and the frame rounded out to whole pixels.
    if (shadow && shadow->color.opacity() > 0.0)
        ViewEffect({*shadow}).paint(g, area.getSmallestIntegerContainer(), paintBody);
    else
        paintBody(g);
}

} // namespace QuarnUI
