/*
 * Converts between a visualiser and its stored text; reading compares only against the level's
 * text, so every other text, the sound field's included, reads as the sound field.
 */
#include "Engine/Models/VisualizerConverter.h"

namespace kelvane
{

juce::String VisualizerConverter::toString(Visualizer visualizer)
{
    switch (visualizer)
    {
        case Visualizer::soundField:
            return VisualizerString::soundField;
        case Visualizer::level:
            return VisualizerString::level;
    }
    return {};
}

Visualizer VisualizerConverter::fromString(const juce::String& text)
{
    // Exact, case-sensitive comparison.
    if (text == VisualizerString::level)
        return Visualizer::level;
    return Visualizer::soundField;
}

} // namespace kelvane
