#pragma once

#include "Engine/Visualizer.h"

#include <juce_core/juce_core.h>

namespace kelvane
{

// The stored text of a visualiser: "soundField" or "level". Unknown values
// store an empty text; unknown texts read as the sound field.
struct VisualizerConverter
{
    static juce::String toString(Visualizer visualizer);
    static Visualizer fromString(const juce::String& text);
};

} // namespace kelvane

namespace juce
{

// Lets a cached tree property hold a visualiser as its stored text.
template <>
struct VariantConverter<kelvane::Visualizer>
{
    static kelvane::Visualizer fromVar(const var& v) { return kelvane::VisualizerConverter::fromString(v.toString()); }
    static var toVar(const kelvane::Visualizer& v) { return kelvane::VisualizerConverter::toString(v); }
};

} // namespace juce
