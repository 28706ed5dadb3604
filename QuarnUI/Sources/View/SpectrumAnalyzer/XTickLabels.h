#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace QuarnUI::SpectrumAnalyzer
{

// Frequency labels over the plot: each centred on its frequency's position
// along the axis, at half the strip's height, in grey text as tall as the
// strip. The axis runs from endRoom to the width less endRoom, so that the
// labels centred on its ends lie inside the strip, which owns their pixels.
class XTickLabels : public juce::Component
{
public:
    struct Props
    {
        float height = 0.0f;
        std::vector<float> freqs;
        // Room at each end of the strip beyond the axis.
        float endRoom = 0.0f;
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
    // The room that keeps the labels on the axis ends whole (half the wider
    // one, whole points).
    static int endRoomFor(const Props& props);
    juce::Font font() const;

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

} // namespace QuarnUI::SpectrumAnalyzer
