#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI::SpectrumAnalyzer
{

// A crossover handle: a white rounded tab over the top of the area it stands
// in, and a one-point line down the whole height ending at the handle's
// centre line. Its layout box is handleWidth wide and geoHight tall.
class Handle : public juce::Component
{
public:
    struct Props
    {
        double handleWidth = 10.0;
        double handleHeight = 0.0;
        double geoHight = 0.0;
    };

    explicit Handle(Props props);
    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // In the handle's own box: the tab, then the line.
    static juce::Rectangle<float> tab(const Props& props);
    static juce::Rectangle<float> line(const Props& props);

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

} // namespace QuarnUI::SpectrumAnalyzer
