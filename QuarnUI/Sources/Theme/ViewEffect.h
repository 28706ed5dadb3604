#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <variant>
#include <vector>

namespace QuarnUI
{

// A soft shadow of everything drawn so far: its colour, blur radius and
// offset in points (x to the right, y downwards).
struct Shadow
{
    Color color;
    double radius = 0.0;
    juce::Point<double> offset;
    bool operator==(const Shadow&) const = default;
};

// A blurred copy of everything drawn so far, laid over it.
struct BlurOverlay
{
    double radius = 0.0;
    bool operator==(const BlurOverlay&) const = default;
};

// Raised-surface effects as an ordered list of steps, each wrapping the result
// of the ones before. A component carries one with setComponentEffect(); the
// effect paints beyond the content, so the content must sit margin() points
// inside the component (EffectView does that).
class ViewEffect : public juce::ImageEffectFilter
{
public:
    using Step = std::variant<Shadow, BlurOverlay>;

    ViewEffect() = default;
    explicit ViewEffect(std::vector<Step> steps);

    const std::vector<Step>& getSteps() const noexcept { return steps; }

    // How far the effect reaches beyond the content, in points.
    int margin() const;

    // A blur of this radius is a Gaussian with a standard deviation of half of it.
    static double sigmaForRadius(double radius) noexcept { return radius / 2.0; }

    // The effect applied to an image of the content (at the given pixels per
    // point); the result has the same size, so the content needs its margin.
    juce::Image applied(const juce::Image& content, float scale) const;

    // Paints content with the effect around it; the content draws in the same
    // coordinates as g, inside contentArea.
    void paint(juce::Graphics& g, juce::Rectangle<int> contentArea,
               const std::function<void(juce::Graphics&)>& paintContent) const;

    void applyEffect(juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor,
                     float alpha) override;

private:
    std::vector<Step> steps;
};

// Two shadows that lift a surface: a light one to the upper right and a dark
// one to the lower left.
ViewEffect bump();

// A blurred overlay of radius / 6, then `density` shadows of the colour, each
// of radius radius / density. A negative density is a programming error.
ViewEffect glow(const Color& color, double radius, int density);

// The weights of the blur at whole-pixel offsets -h ... h, h = ceil(3 sigma),
// summing to 1.
std::vector<float> gaussianKernel(float sigma);

// Blurs an image in place (premultiplied ARGB), sigma in pixels; pixels
// beyond the edges count as transparent.
void gaussianBlur(juce::Image& image, float sigma);

} // namespace QuarnUI
