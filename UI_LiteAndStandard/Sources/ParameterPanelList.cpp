/*
 * Builds the Lite/Standard column of parameter panels and lays it out. The constructor reads each
 * panel's parameter by position from the processor and pairs it with the help text at the same
 * index. resized() sets the card to the whole component, then stacks the panels, centred, inside
 * the card's inner bounds using panelFrames(). The panel count, the parameter positions and the
 * four descriptions must agree, since each position indexes both the processor and the text array.
 */
#include "UI_LiteAndStandard/Sources/ParameterPanelList.h"

#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanelLayout.h"

namespace UI_LiteAndStandard
{
namespace
{

// The count the constructor builds and panelFrames lays out; it must not exceed the four
// descriptions, which the constructor indexes by the same position.
constexpr int numberOfPanels = 4;

} // namespace

const std::array<juce::String, 4>& ParameterPanelList::descriptions()
{
    // A function-local static, built on the first call, so the returned reference stays valid for
    // the rest of the program; index 0 to 3 matches parameter positions 0 to 3.
    static const std::array<juce::String, 4> texts{
        "Gain to be applied to the ambience component.\nThis parameter has no effect on the direct "
        "component.",
        "Cutoff frequency of the low pass filter to be applied to the ambience component.\nThis parameter "
        "can be "
        "used to reduce the presense of echo and reverb while preserving the localization and the glue of "
        "each "
        "recording.\nThis parameter has no effect on the direct component.",
        "Delay time for predelay applied to the ambience component.\nThis parameter can be used to create a "
        "larger "
        "space while preserving the clarity of the direct component.\nThis parameter has no effect on the "
        "direct "
        "component.",
        "The gain that will be applied to the output of this plug-in after the ambience and direct "
        "components are "
        "summed."};
    return texts;
}

std::vector<juce::Rectangle<float>> ParameterPanelList::panelFrames(juce::Rectangle<float> cardArea,
                                                                    float panelWidth, float panelHeight)
{
    // The height of the whole column, e.g. four 40-point panels with 10-point spacing: 4 * 40 + 3
    // * 10 = 190.
    const auto stack = numberOfPanels * panelHeight + (numberOfPanels - 1) * spacing;
    // Centres the column vertically: a card 300 high at y = 20 gives 20 + (300 - 190) / 2 = 75. A
    // card shorter than the column gives a negative offset, so the panels overflow equally above
    // and below.
    auto y = cardArea.getY() + (cardArea.getHeight() - stack) / 2;
    std::vector<juce::Rectangle<float>> frames;
    for (int i = 0; i < numberOfPanels; ++i)
    {
        // Centred horizontally on the card; a panel wider than the card spills out on both sides.
        frames.push_back({cardArea.getCentreX() - panelWidth / 2, y, panelWidth, panelHeight});
        y += panelHeight + spacing;
    }
    return frames;
}

ParameterPanelList::ParameterPanelList(Props p) : props(std::move(p))
{
    KELVANE_PRECONDITION(props.processor != nullptr, "the panel list needs the processor");
    // The list itself lets clicks through, while its children, the panels, still receive them.
    setInterceptsMouseClicks(false, true);
    addAndMakeVisible(card);
    for (size_t position = 0; position < numberOfPanels; ++position)
    {
        // Each panel's parameter from a freshly read parameter array.
        auto parameter = props.processor->parameterAt(position);
        panelViews.push_back(std::make_unique<QuarnUI::ParameterPanel>(
            std::move(parameter), props.colors, static_cast<double>(props.width), descriptions()[position]));
        addAndMakeVisible(*panelViews.back());
    }
}

ParameterPanelList::~ParameterPanelList() = default;

void ParameterPanelList::resized()
{
    // The card must get its bounds first, because cardBounds() below is derived from them; the
    // panels sit inside that inner area, leaving the shadow margin free.
    card.setBounds(getLocalBounds());
    const auto frames = panelFrames(card.cardBounds().toFloat(), props.width,
                                    static_cast<float>(QuarnUI::ParameterPanelLayout::height));
    // panelFrames returns numberOfPanels frames, the same count as panelViews, so frames[i] always
    // exists; each frame is rounded to whole pixels.
    for (size_t i = 0; i < panelViews.size(); ++i)
        panelViews[i]->setBounds(frames[i].toNearestInt());
}

} // namespace UI_LiteAndStandard
