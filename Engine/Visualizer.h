#pragma once

#include <juce_core/juce_core.h>

namespace kelvane
{

// Which picture the window shows.
enum class Visualizer : int
{
    soundField = 0,
    level = 1
};

namespace VisualizerString
{
extern const juce::String soundField;
extern const juce::String level;
} // namespace VisualizerString

} // namespace kelvane
