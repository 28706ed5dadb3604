#include "support/WindowTestSupport.h"

#include "QuarnUI/Sources/Components/TextLine.h"
#include "support/MessageLoop.h"

namespace kelvane::test
{
namespace
{

void collectTexts(juce::Component& component, juce::StringArray& texts)
{
    if (auto* line = dynamic_cast<QuarnUI::TextLine*>(&component))
        texts.add(line->getProps().text);
    for (auto* child : component.getChildren())
        collectTexts(*child, texts);
}

} // namespace

bool applyLayout(juce::AudioProcessor& processor, const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add(set);
    layout.outputBuses.add(set);
    const auto applied = processor.setBusesLayout(layout);
    pumpPending();
    return applied;
}

juce::StringArray textLinesIn(juce::Component& component)
{
    juce::StringArray texts;
    collectTexts(component, texts);
    return texts;
}

} // namespace kelvane::test
