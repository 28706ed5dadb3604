#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace QuarnUI::SpectrumAnalyzer
{

// Frequency labels over the plot: each centred on its frequency's position
// across the strip's width, at half its height, in grey text as tall as the
// strip. The first and last labels overhang the strip's ends by half their
// width, so the strip paints outside its bounds (its parent clips).
class XTickLabels : public juce::Component
{
public:
    struct Props
    {
        float height = 0.0f;
        std::vector<float> freqs;
    };

    struct Label
    {
        juce::String text;
        juce::Point<float> centre;
    };

    explicit XTickLabels(Props props);

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // "%.0f" below 1 kHz, "%.0fk" of the kilohertz from 1 kHz on.
    static juce::String freqToLabel(float freq);
    // The labels in a strip of the given width.
    static std::vector<Label> layout(const Props& props, float width);
    juce::Font font() const;

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

} // namespace QuarnUI::SpectrumAnalyzer
