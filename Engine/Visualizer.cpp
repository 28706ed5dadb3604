#include "Engine/Visualizer.h"

// Built once when the program is loaded.

namespace kelvane
{

namespace VisualizerString
{
const juce::String soundField{"soundField"};
const juce::String level{"level"};
} // namespace VisualizerString

} // namespace kelvane
