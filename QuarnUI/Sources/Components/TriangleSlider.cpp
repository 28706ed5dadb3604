/*
 * Wraps a SliderBase whose handle is a triangle pointing in the slider's direction. sliderProps
 * copies the binding and callbacks across, uses the triangle's height as the handle height and
 * makes left and right triangles a vertical slider. Direction and height are fixed at
 * construction: setProps keeps the first ones, since SliderBase builds the handle only once.
 */
#include "QuarnUI/Sources/Components/TriangleSlider.h"

#include "QuarnUI/Sources/Shapes/ReversedTriangle.h"
#include "QuarnUI/Sources/Theme/Color.h"

namespace QuarnUI
{

// The downward triangle, turned to its direction about the centre of its square.
class TriangleSlider::Handle : public juce::Component
{
public:
    Handle(TriangleDirection d, double side) : direction(d)
    {
        // The side is rounded to whole pixels; e.g. 20.4 gives a 20 by 20 square.
        const int size = juce::roundToInt(side);
        setSize(size, size);
        // Ignores the mouse so presses pass to whatever lies under the handle.
        setInterceptsMouseClicks(false, false);
    }

    void paint(juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        auto path = ReversedTriangle().path(bounds);
        path.applyTransform(juce::AffineTransform::rotation(static_cast<float>(rotationAngle(direction)),
                                                            bounds.getCentreX(), bounds.getCentreY()));
        g.setColour(Color::lightGray());
        g.fillPath(path);
    }

private:
    TriangleDirection direction;
};

// Angles in radians applied to the downward base shape: up turns by pi, left and right by a
// quarter turn in opposite senses, and down or any other value keeps 0.
double TriangleSlider::rotationAngle(TriangleDirection direction)
{
    switch (direction)
    {
    case TriangleDirection::left:
        return juce::MathConstants<double>::halfPi;
    case TriangleDirection::right:
        return -juce::MathConstants<double>::halfPi;
    case TriangleDirection::up:
        return juce::MathConstants<double>::pi;
    case TriangleDirection::down:
        break;
    }
    return 0.0;
}

// A triangle pointing sideways sits on a vertical track.
bool TriangleSlider::isVertical(TriangleDirection direction)
{
    return direction == TriangleDirection::left || direction == TriangleDirection::right;
}

SliderBase::Props TriangleSlider::sliderProps(const Props& p)
{
    SliderBase::Props s;
    s.value = p.value;
    s.setValue = p.setValue;
    s.onEditingChanged = p.onEditingChanged;
    s.onDoubleTap = p.onDoubleTap;
    s.onClick = p.onClick;
    s.handleHeight = p.triangleHeight;
    s.backgroundClickable = true;
    s.isVertical = isVertical(p.triangleDirection);
    return s;
}

TriangleSlider::TriangleSlider(Props initialProps)
    : props(std::move(initialProps)),
      slider(sliderProps(props),
             [this] { return std::make_unique<Handle>(props.triangleDirection, props.triangleHeight); })
{
    // Ignores clicks on itself but lets its child, the slider, receive them.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(slider);
}

void TriangleSlider::setProps(Props newProps)
{
    newProps.triangleDirection = props.triangleDirection;
    newProps.triangleHeight = props.triangleHeight;
    props = std::move(newProps);
    slider.setProps(sliderProps(props));
}

void TriangleSlider::resized()
{
    slider.setBounds(getLocalBounds());
}

} // namespace QuarnUI
