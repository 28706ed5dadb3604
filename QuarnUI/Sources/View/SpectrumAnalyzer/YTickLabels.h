#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace QuarnUI
{

// Decibel labels beside the plot: each in a frame of the strip's width, centred
// on its decibel's position down the axis, in grey text. The axis runs from
// endRoom to the height less endRoom, so that the labels centred on its ends
// lie inside the strip, which owns their pixels.
class YTickLabels : public juce::Component
{
public:
    struct Props
    {
        float fontSize = 12.0f;
        float width = 28.0f;
        std::vector<float> decibels = defaultDecibels();
        // A decibel value to a position from the top, 0 ... 1.
        std::function<double(float)> decibelToRelativePos = defaultDecibelToRelativePos;
        juce::Justification textAlignment = juce::Justification::centredLeft;
        // Room at each end of the strip beyond the axis.
        float endRoom = 0.0f;
    };

    struct Label
    {
        juce::String text;
        juce::Rectangle<float> frame;
    };

    YTickLabels();
    explicit YTickLabels(Props props);

    void setProps(Props newProps);
    const Props& getProps() const noexcept { return props; }

    // The grid's decibels, and the plot's base decibel scale.
    static std::vector<float> defaultDecibels();
    static double defaultDecibelToRelativePos(float decibel);

    // The labels in a strip of the given height.
    static std::vector<Label> layout(const Props& props, float height);
    // The room that keeps the labels on the axis ends whole (how far their
    // figures reach past the end, whole points).
    static int endRoomFor(const Props& props);
    juce::Font font() const;

    void paint(juce::Graphics& g) override;

private:
    Props props;
};

} // namespace QuarnUI
