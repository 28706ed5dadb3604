#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace UI_Multiband
{

// The band the Multiband window edits now. One per window; every view below the
// entry view reads and sets the same one.
class TabState : public QuarnBasics::ObservableObject
{
public:
    // A band, named by its raw text.
    enum class Tab
    {
        low,
        mid,
        high
    };

    static constexpr std::array<Tab, 3> allTabs{Tab::low, Tab::mid, Tab::high};

    // "Low", "Mid" or "High".
    static juce::String rawValue(Tab tab);
    // Exactly one of the three raw texts, case-sensitive; no band for any other text.
    static std::optional<Tab> fromRawValue(const juce::String& text);
    static bool isBand(Tab tab) noexcept;
    // The band's group in the Multiband parameter tree: 1, 2 or 3.
    static int parameterTreePosition(Tab tab);

    TabState() = default;

    Tab current() const noexcept { return currentTab.get(); }
    // Announces the change first. A value that is no band is ignored, so the
    // selection always names one of the three bands.
    void setCurrent(Tab tab);
    QuarnBasics::AnyPublisher<Tab> currentPublisher() const { return currentTab.publisher(); }

private:
    QuarnBasics::Published<Tab> currentTab{Tab::mid, &objectWillChange};
};

} // namespace UI_Multiband
