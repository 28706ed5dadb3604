/*
 * Turns a stored integer into a Visualizer, and gives nothing for any value outside the two
 * enumerators.
 */
#include "UI_Shared/Sources/Models/Visualizer.h"

namespace UI_Shared
{

std::optional<Visualizer> makeVisualizer(QuarnBasics::Int rawValue) noexcept
{
    if (rawValue < 0 || rawValue > 1)
        return std::nullopt;
    return static_cast<Visualizer>(rawValue);
}

} // namespace UI_Shared
