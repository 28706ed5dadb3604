/*
 * Maps the three bands to their raw texts and back and to their parameter-tree groups, and keeps
 * the selection on one of the bands.
 */
#include "UI_Multiband/Sources/View/TabState.h"

#include "Platform/Precondition.h"

namespace UI_Multiband
{

juce::String TabState::rawValue(Tab tab)
{
    switch (tab)
    {
    case Tab::low:
        return "Low";
    case Tab::mid:
        return "Mid";
    case Tab::high:
        return "High";
    }
    // Reached only when `tab` holds a value outside the three enumerators, which fails the
    // precondition.
    KELVANE_PRECONDITION(false, "a band is low, mid or high");
}

std::optional<TabState::Tab> TabState::fromRawValue(const juce::String& text)
{
    // Tries the bands in `allTabs` order and takes the first whose text matches exactly, so "low"
    // or "MID" yield no band.
    for (const auto tab : allTabs)
        if (text == rawValue(tab))
            return tab;
    return std::nullopt;
}

bool TabState::isBand(Tab tab) noexcept
{
    return tab == Tab::low || tab == Tab::mid || tab == Tab::high;
}

int TabState::parameterTreePosition(Tab tab)
{
    KELVANE_PRECONDITION(isBand(tab), "a band is low, mid or high");
    // Relies on the enumerator order: low is 0 and gives group 1, mid gives 2, high gives 3.
    return static_cast<int>(tab) + 1;
}

void TabState::setCurrent(Tab tab)
{
    // Guards against a value cast outside the three enumerators, so `currentTab` never holds one.
    if (!isBand(tab))
        return;
    currentTab.set(tab);
}

} // namespace UI_Multiband
