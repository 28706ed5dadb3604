#pragma once

#include "QuarnUI/Sources/Components/SliderBase.h"

#include <functional>
#include <memory>

namespace QuarnUI
{

enum class TriangleDirection
{
    left = 0,
    right = 1,
    up = 2,
    down = 3
};

// The slider of the parameter panels: a small rounded triangle in light grey on a
// clickable track. Pointing up or down it runs horizontally, pointing left or right
// vertically.
class TriangleSlider : public juce::Component
{
public:
    struct Props
    {
        std::function<double()> value;
        std::function<void(double)> setValue;
        std::function<void(bool)> onEditingChanged;
        std::function<void()> onDoubleTap;
        std::function<void()> onClick;
        TriangleDirection triangleDirection = TriangleDirection::down;
        double triangleHeight = 20.0;
    };

    // The turn of the downward-pointing triangle for a direction, in radians,
    // clockwise on screen.
    static double rotationAngle(TriangleDirection direction);
    static bool isVertical(TriangleDirection direction);

    // What the slider base is made with.
    static SliderBase::Props sliderProps(const Props& props);

    explicit TriangleSlider(Props props);

    // A rebuild with new arguments; the direction and height stay as first given
    // (the handle is built once).
    void setProps(Props newProps);

    SliderBase& getSliderBase() noexcept { return slider; }

    // The component's bounds for a slider region at the given place in the parent.
    juce::Rectangle<int> boundsForRegion(juce::Rectangle<int> region) const
    {
        return slider.boundsForRegion(region);
    }

    void resized() override;

private:
    class Handle;

    Props props;
    SliderBase slider;
};

} // namespace QuarnUI
