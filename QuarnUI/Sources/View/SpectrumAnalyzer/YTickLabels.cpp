#include "QuarnUI/Sources/View/SpectrumAnalyzer/YTickLabels.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Utils/FixedPointText.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/DecibelsToRelativePositions.h"
#include "QuarnUI/Sources/View/SpectrumAnalyzer/GridValues.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

YTickLabels::YTickLabels() : YTickLabels(Props{}) {}

YTickLabels::YTickLabels(Props initialProps) : props(std::move(initialProps))
{
    KELVANE_PRECONDITION(props.decibelToRelativePos != nullptr, "tick labels need a decibel scale");
    setInterceptsMouseClicks(false, false);
}

void YTickLabels::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.decibelToRelativePos != nullptr, "tick labels need a decibel scale");
    props = std::move(newProps);
    repaint();
}

std::vector<float> YTickLabels::defaultDecibels()
{
    return SpectrumAnalyzer::gridDecibels();
}

double YTickLabels::defaultDecibelToRelativePos(float decibel)
{
    return DecibelsToRelativePositions::shared().convert(decibel);
}

std::vector<YTickLabels::Label> YTickLabels::layout(const Props& props, float height)
{
    const auto lineHeight = QuarnLookAndFeel::font(props.fontSize).getHeight();
    const auto axis = height - 2.0f * props.endRoom;
    std::vector<Label> labels;
    for (const auto decibel : props.decibels)
    {
        const auto y = props.endRoom + static_cast<float>(props.decibelToRelativePos(decibel)) * axis;
        labels.push_back(
            {formatFixed(static_cast<double>(decibel), 0),
             juce::Rectangle<float>(props.width, lineHeight).withCentre({props.width / 2.0f, y})});
    }
    return labels;
}

int YTickLabels::endRoomFor(const Props& props)
{
    // How far a label centred on an end of the axis paints past it: its figures'
    // ink, not its whole line, whose room above and below the figures is empty
    // (and large in our typeface).
    const auto f = QuarnLookAndFeel::font(props.fontSize);
    const auto baselineBelowCentre = f.getAscent() - f.getHeight() / 2.0f;
    float reach = 0.0f;
    for (const auto decibel : props.decibels)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText(f, formatFixed(static_cast<double>(decibel), 0), 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath(outline);
        const auto ink = outline.getBounds();
        reach = std::max({reach, -(baselineBelowCentre + ink.getY()), baselineBelowCentre + ink.getBottom()});
    }
    // A point more for the figures' anti-aliased edge.
    return static_cast<int>(std::ceil(reach)) + 1;
}

juce::Font YTickLabels::font() const
{
    return QuarnLookAndFeel::font(props.fontSize);
}

void YTickLabels::paint(juce::Graphics& g)
{
    const auto f = font();
    g.setFont(f);
    g.setColour(Color::gray());
    for (const auto& label : layout(props, static_cast<float>(getHeight())))
    {
        // A label wider than its frame ("-120" in a large font) is laid out on
        // the side away from its alignment rather than losing characters; the
        // strip's bounds still hold it.
        auto area = label.frame;
        const auto textWidth = f.getStringWidthFloat(label.text) + 1.0f;
        if (textWidth > area.getWidth())
        {
            if (props.textAlignment.testFlags(juce::Justification::right))
                area = area.withLeft(area.getRight() - textWidth);
            else if (props.textAlignment.testFlags(juce::Justification::horizontallyCentred))
                area = area.withSizeKeepingCentre(textWidth, area.getHeight());
            else
                area = area.withWidth(textWidth);
        }
        g.drawText(label.text, area, props.textAlignment, false);
    }
}

} // namespace QuarnUI
