/*
 * A component that fills a shared shape's outline over its whole local bounds, in the explicit
 * fill or, when none is set, in the theme's foreground looked up at each paint.
 */
#include "QuarnUI/Sources/Shapes/ShapeView.h"

#include "QuarnUI/Sources/Theme/QuarnTheme.h"

namespace QuarnUI
{

ShapeView::ShapeView(std::shared_ptr<const Shape> s, std::optional<Color> f) : shape(std::move(s)), fill(f)
{
    // Clicks pass through the view and its children to whatever lies beneath.
    setInterceptsMouseClicks(false, false);
}

void ShapeView::setFill(std::optional<Color> newFill)
{
    fill = newFill;
    repaint();
}

Color ShapeView::currentFill() const
{
    return fill.value_or(quarnTheme(*this).foreground);
}

void ShapeView::paint(juce::Graphics& g)
{
    // A view without a shape paints nothing.
    if (shape == nullptr)
        return;
    g.setColour(currentFill());
    g.fillPath(shape->path(getLocalBounds().toFloat()));
}

} // namespace QuarnUI
