#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

#include <vector>

namespace QuarnUI
{

// A list of colour stops; where it runs is chosen where it is drawn.
struct Gradient
{
    struct Stop
    {
        Color color;
        double location = 0.0;
        bool operator==(const Stop&) const = default;
    };

    std::vector<Stop> stops;

    // The colours spread evenly from 0 to 1.
    static Gradient evenlySpaced(const std::vector<Color>& colors);

    // The gradient laid along a line, for the framework's fills.
    juce::ColourGradient along(juce::Point<float> start, juce::Point<float> end) const;

    bool operator==(const Gradient&) const = default;

    static const Gradient& primaryGradient();
    static const Gradient& grayGradient();
    static const Gradient& orangeGradient();
    static const Gradient& light();
};

// A point relative to a rectangle: (0, 0) top-left, (1, 1) bottom-right.
struct UnitPoint
{
    double x = 0.0, y = 0.0;

    juce::Point<float> in(juce::Rectangle<float> r) const
    {
        return {r.getX() + static_cast<float>(x) * r.getWidth(),
                r.getY() + static_cast<float>(y) * r.getHeight()};
    }
    bool operator==(const UnitPoint&) const = default;

    static constexpr UnitPoint leading() { return {0.0, 0.5}; }
    static constexpr UnitPoint trailing() { return {1.0, 0.5}; }
    static constexpr UnitPoint top() { return {0.5, 0.0}; }
    static constexpr UnitPoint bottom() { return {0.5, 1.0}; }
};

// A gradient running from one unit point of the filled shape to another.
struct LinearGradient
{
    Gradient gradient;
    UnitPoint startPoint = UnitPoint::leading();
    UnitPoint endPoint = UnitPoint::trailing();

    juce::ColourGradient in(juce::Rectangle<float> r) const
    {
        return gradient.along(startPoint.in(r), endPoint.in(r));
    }
    bool operator==(const LinearGradient&) const = default;
};

} // namespace QuarnUI
