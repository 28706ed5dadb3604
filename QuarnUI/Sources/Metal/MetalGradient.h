#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace QuarnUI
{

// A colour as the shaders take it: its components in the order of its colour
// space, alpha last. Components are not limited to 0..1.
struct MetalColor
{
    std::vector<float> components;

    static MetalColor genericRGB(float red, float green, float blue, float alpha)
    {
        return {{red, green, blue, alpha}};
    }

    static MetalColor fromColour(juce::Colour colour)
    {
        return genericRGB(colour.getFloatRed(), colour.getFloatGreen(), colour.getFloatBlue(),
                          colour.getFloatAlpha());
    }
};

// The two ends of a renderer's colour gradient.
struct MetalGradient
{
    MetalColor startColor;
    MetalColor endColor;

    // The components as floats; a colour without components is a programming error.
    std::vector<float> startColorAsArray() const;
    std::vector<float> endColorAsArray() const;
};

} // namespace QuarnUI
