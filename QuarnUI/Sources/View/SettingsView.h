#pragma once

#include "QuarnUI/Sources/Components/CustomNavBar.h"
#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/RoundedCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QuarnUI
{

// The settings card: a bar with the title "Settings" and a "close" button above
// the caller's content, centred on a rounded card of at most 500 x 300 points.
// The content keeps its own size (no wider than the column).
class SettingsView : public juce::Component
{
public:
    static constexpr double maxWidth = 500.0;
    static constexpr double maxHeight = 300.0;
    static constexpr float padding = 30.0f;
    static constexpr float spacing = 30.0f;

    SettingsView(std::function<void()> onClose, std::function<std::unique_ptr<juce::Component>()> content);
    ~SettingsView() override;

    struct Layout
    {
        juce::Rectangle<float> navBar;
        juce::Rectangle<float> content;
    };
    // The bar across the inner column and the content below it, the pair centred.
    static Layout layout(juce::Rectangle<float> card, float navBarHeight, juce::Point<float> contentSize);

    RoundedCard& getCard() noexcept { return *card; }
    CustomNavBar& getNavBar() noexcept;
    PlatformButton& getCloseButton() noexcept;
    juce::Component* getContent() const noexcept;

    void resized() override;

private:
    class Column;

    std::unique_ptr<RoundedCard> card;
    Column* column = nullptr;
};

} // namespace QuarnUI
