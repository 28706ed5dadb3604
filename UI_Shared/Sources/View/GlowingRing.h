#pragma once

#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace UI_Shared::SoundFieldVisualizer
{

// A stroked circle with the toolkit's glow (a copy blurred by radius / 6 laid
// over it, then `density` shadows of the glow colour, each of radius
// radius / density), masked by the disc inside the circle's centre line and
// scaled about its centre. Lengths in the circle's own points, before the scale.
//
// Two ways to draw it, into a picture of `pixelArea` (pixels of a view drawn at
// `pixelsPerPoint`, origin at the view's):
// - blurred(): the glow itself, blurring the whole picture; its cost grows
//   with the area times the blur width, which is fine for a small or a still
//   ring.
// - fromRadialProfile(): the blurs of a ring are radially symmetric, so they are
//   worked out once along the radius and drawn as a profile around the centre,
//   under the crisp stroke. It costs about as much as filling the disc once: it
//   is for rings that move. Measured against blurred() for the sound field's
//   middle ring over its whole gain and delay range, at one and two pixels per
//   point: within 2/255 per channel on 99 % of the pixels for wide glows, and
//   on 86 % at worst (glows about a tenth of the widest). The rest lie on the
//   ring's inner edge, where the rasteriser covers a pixel by its direction as
//   well as its distance: up to 15/255 apart, and up to 67/255 on two single
//   pixels for the narrowest glows.
struct GlowingRing
{
    juce::Point<float> centre;
    float radius = 0.0f; // of the stroke's centre line and of the disc
    float lineWidth = 0.0f;
    juce::FillType stroke;
    QuarnUI::Color glowColor;
    double glowRadius = 0.0;
    int density = 0;
    float scale = 1.0f;

    bool operator==(const GlowingRing&) const = default;

    // The pixels the masked ring can touch.
    juce::Rectangle<int> pixelBounds(float pixelsPerPoint) const;

    juce::Image blurred(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const;
    juce::Image fromRadialProfile(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const;

    // What the profile assumes the ring covers of a pixel at `distance` from the centre.
    static double bandCoverage(double distance, double inner, double outer) noexcept;

    // The part of the picture that lies under the stroke's inner half: the
    // blurred copy of the ring (its opacity, `overlay`) and the glow behind it
    // (`glow`), at distances start + n * step pixels from the centre.
    struct Profile
    {
        double start = 0.0;
        double step = 1.0;
        std::vector<float> overlay;
        std::vector<float> glow;

        // Linearly between the steps; 0 outside.
        float overlayAt(double distance) const noexcept;
        float glowAt(double distance) const noexcept;

        // A narrow blur keeps much of each pixel's own value, and the
        // rasteriser covers a pixel on the ring's edge by its direction, not
        // only its distance. So each blur is also kept with the ring as the
        // profile sees it (`coverage`, the opacity before each shadow and each
        // shadow), and with the weight of a pixel's own value in it: a pixel's
        // actual coverage then corrects what the profile assumed.
        double ringInner = 0.0, ringOuter = 0.0;
        float overlaySelf = 0.0f, shadowSelf = 0.0f, glowOpacity = 0.0f;
        std::vector<std::vector<float>> opacityBefore, shadows;
    };
    Profile profile(float pixelsPerPoint) const;

    // The transform from the ring's points to the picture's pixels.
    juce::AffineTransform toPixels(juce::Rectangle<int> pixelArea, float pixelsPerPoint) const;

    // The stroke as a band between two circles, and the disc that masks it,
    // drawn true to the circle at the given pixels per point.
    juce::Path ring(float pixelsPerPoint) const;
    juce::Path disc(float pixelsPerPoint) const;
};

} // namespace UI_Shared::SoundFieldVisualizer
