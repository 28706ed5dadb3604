#pragma once

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Styles/CustomMenuStyle.h"

#include <functional>

namespace QuarnUI
{

// A pop-up menu of choices drawn in a menu style; a click opens the
// platform's pop-up menu, and picking an entry (with the primary button, or
// Return) calls onChange.
class StyledMenu : public PrimaryButtonOnly<juce::Button>
{
public:
    StyledMenu(juce::StringArray choices, CustomMenuStyle style);

    void setSelectedIndex(int index);
    int getSelectedIndex() const noexcept { return selected; }
    const juce::StringArray& getChoices() const noexcept { return choices; }

    MenuLook currentLook() const;
    juce::Rectangle<int> getIdealSize() const;

    std::function<void(int)> onChange;

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
    void clicked() override;

    // The menu that a click opens (for tests and keyboard access).
    juce::PopupMenu makeMenu();

private:
    juce::StringArray choices;
    CustomMenuStyle style;
    int selected = 0;
};

} // namespace QuarnUI
