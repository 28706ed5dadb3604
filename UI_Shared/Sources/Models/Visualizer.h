#pragma once

#include "QuarnBasics/Sources/BidirectionalCollection.h"

#include <optional>

namespace UI_Shared
{

// Which picture the window shows; the values are the engine's.
enum class Visualizer : QuarnBasics::Int
{
    soundField = 0,
    level = 1
};

// A value for 0 and 1 only.
std::optional<Visualizer> makeVisualizer(QuarnBasics::Int rawValue) noexcept;

} // namespace UI_Shared
