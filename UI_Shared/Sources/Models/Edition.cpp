/*
 * Converts the engine's raw edition values into editions, and editions into their display names.
 */
#include "UI_Shared/Sources/Models/Edition.h"

#include "Platform/Precondition.h"

namespace UI_Shared
{

std::optional<Edition> makeEdition(QuarnBasics::Int rawValue) noexcept
{
    // The range matches the three enumerators, so the cast only ever yields a named edition; -1 or
    // 3 give no value.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<Edition>(rawValue);
}

juce::String toString(Edition edition)
{
    switch (edition)
    {
    case Edition::lite:
        return "Lite";
    case Edition::standard:
        return "Standard";
    case Edition::multiband:
        return "Multiband";
    }
    // Reached only by a value cast outside the three enumerators.
    KELVANE_PRECONDITION(false, "unexpected edition value");
}

} // namespace UI_Shared
