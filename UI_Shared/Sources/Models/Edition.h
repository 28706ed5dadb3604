#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace UI_Shared
{

// The edition as the interface sees it; the values are the engine's.
enum class Edition : QuarnBasics::Int
{
    lite = 0,
    standard = 1,
    multiband = 2
};

// A value for 0, 1 and 2 only.
std::optional<Edition> makeEdition(QuarnBasics::Int rawValue) noexcept;

// "Lite", "Standard" or "Multiband"; any other value is a programming error.
juce::String toString(Edition edition);

} // namespace UI_Shared
