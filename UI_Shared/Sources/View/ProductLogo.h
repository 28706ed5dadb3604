#pragma once

#include "QuarnUI/Sources/Theme/Gradient.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace UI_Shared
{

// The product emblem: a small disc inside three rings, painted with a gradient,
// in the largest centred square of the component.
class ProductLogo : public juce::Component
{
public:
    struct Props
    {
        QuarnUI::LinearGradient linearGradient;
    };

    explicit ProductLogo(Props props);
    void setProps(Props props);

    // The square the emblem takes in an area.
    static juce::Rectangle<float> square(juce::Rectangle<float> area);
    static constexpr float ringScales[] = {0.5f, 0.75f, 0.98f};
    static constexpr float discScale = 0.25f;
    // Ring line width for a square of side s.
    static float ringWidth(float side) { return side * 0.03125f; }

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

} // namespace UI_Shared
