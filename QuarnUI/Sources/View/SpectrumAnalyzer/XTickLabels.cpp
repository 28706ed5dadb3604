#include "QuarnUI/Sources/View/SpectrumAnalyzer/XTickLabels.h"

#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Utils/FixedPointText.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/FreqsToRelativePosition.h"

namespace QuarnUI::SpectrumAnalyzer
{

XTickLabels::XTickLabels(Props initialProps) : props(std::move(initialProps))
{
    setPaintingIsUnclipped(true);
    setInterceptsMouseClicks(false, false);
}

void XTickLabels::setProps(Props newProps)
{
    props = std::move(newProps);
    repaint();
}

juce::String XTickLabels::freqToLabel(float freq)
{
    if (freq < 1000.0f)
        return formatFixed(static_cast<double>(freq), 0);
    return formatFixed(static_cast<double>(freq / 1000.0f), 0) + "k";
}

std::vector<XTickLabels::Label> XTickLabels::layout(const Props& props, float width)
{
    std::vector<Label> labels;
    for (const auto freq : props.freqs)
        labels.push_back(
            {freqToLabel(freq),
             {static_cast<float>(FreqsToRelativePosition::convert(freq)) * width, props.height / 2.0f}});
    return labels;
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
        const auto textWidth = f.getStringWidthFloat(label.text) + 2.0f;
        const auto frame = juce::Rectangle<float>(textWidth, f.getHeight()).withCentre(label.centre);
        g.drawText(label.text, frame, juce::Justification::centred, false);
    }
}

} // namespace QuarnUI::SpectrumAnalyzer
