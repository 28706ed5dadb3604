/*
 * Lays out and paints the frequency tick labels. layout places each frequency through
 * FreqsToRelativePosition on the axis between the two end rooms, at half the strip's height. paint
 * draws each label centred in a frame that frameWidth sizes from its text. endRoomFor measures the
 * outer labels to give an endRoom that a caller can put back into Props. setProps replaces the
 * props and repaints.
 */
#include "QuarnUI/Sources/View/SpectrumAnalyzer/XTickLabels.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Utils/FixedPointText.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI::SpectrumAnalyzer
{

XTickLabels::XTickLabels(Props initialProps) : props(std::move(initialProps))
{
    // The strip takes no clicks, for itself or its children, so presses reach what lies beneath
    // it.
    setInterceptsMouseClicks(false, false);
}

void XTickLabels::setProps(Props newProps)
{
    props = std::move(newProps);
    repaint();
}

juce::String XTickLabels::freqToLabel(float freq)
{
    // 500 gives "500", and 12000 gives "12k".
    if (freq < 1000.0f)
        return formatFixed(static_cast<double>(freq), 0);
    return formatFixed(static_cast<double>(freq / 1000.0f), 0) + "k";
}

std::vector<XTickLabels::Label> XTickLabels::layout(const Props& props, float width)
{
    // A strip 400 wide with endRoom 15 has an axis of 370, so a frequency at relative position 0.5
    // lands at x = 15 + 185 = 200.
    const auto axis = width - 2.0f * props.endRoom;
    std::vector<Label> labels;
    for (const auto freq : props.freqs)
        labels.push_back({freqToLabel(freq),
                          {props.endRoom + static_cast<float>(FreqsToRelativePosition::convert(freq)) * axis,
                           props.height / 2.0f}});
    return labels;
}

namespace
{
// The frame a label is drawn in: its text and a point to spare, centred.
float frameWidth(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text) + 2.0f;
}
} // namespace

int XTickLabels::endRoomFor(const Props& props)
{
    // With no frequencies there is no label to keep whole.
    if (props.freqs.empty())
        return 0;
    const auto f = QuarnLookAndFeel::font(props.height);
    // Only the labels of the first and last frequencies are measured. A frame 31 wide gives
    // ceil(15.5) = 16.
    const auto widest = std::max(frameWidth(f, freqToLabel(props.freqs.front())),
                                 frameWidth(f, freqToLabel(props.freqs.back())));
    return static_cast<int>(std::ceil(widest / 2.0f));
}

juce::Font XTickLabels::font() const
{
    return QuarnLookAndFeel::font(props.height);
}

void XTickLabels::paint(juce::Graphics& g)
{
    const auto f = font();
    g.setFont(f);
    g.setColour(Color::gray());
    for (const auto& label : layout(props, static_cast<float>(getWidth())))
    {
        // The frame is as tall as the font. drawText is told not to shorten text that overflows
        // it.
        const auto frame =
            juce::Rectangle<float>(frameWidth(f, label.text), f.getHeight()).withCentre(label.centre);
        g.drawText(label.text, frame, juce::Justification::centred, false);
    }
}

} // namespace QuarnUI::SpectrumAnalyzer
