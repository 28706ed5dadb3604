#pragma once

#include "QuarnUI/Sources/Components/CustomNavBar.h"
#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/RoundedCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace QuarnUI
{

// The about card: the product's picture and a "Close" button along the top, the
// licence texts of the software the product uses and the developers' names in a
// scrolling list below, on a rounded card of at most 500 x 300 points.
class AboutView : public juce::Component
{
public:
    static constexpr double maxWidth = 500.0;
    static constexpr double maxHeight = 300.0;
    static constexpr float padding = 20.0f;
    static constexpr float spacing = 10.0f;
    static constexpr float listSpacing = 5.0f;
    // The least length of a flexible space inside the scrolling list.
    static constexpr float listSpacerLength = 8.0f;

    AboutView(std::vector<juce::String> softwareLicenses, std::vector<juce::String> developerNames,
              std::function<void()> onClose, std::function<std::unique_ptr<juce::Component>()> product);
    ~AboutView() override;

    struct Layout
    {
        juce::Rectangle<float> navBar;
        juce::Rectangle<float> scrollView;
    };
    // The bar along the top of the card's inner column, then a flexible space and the
    // scrolling list sharing the rest equally.
    static Layout layout(juce::Rectangle<float> card, float navBarHeight);

    // The tops of the list's lines (licences first, then names) for lines of these heights.
    static std::vector<float> listLineTops(const std::vector<float>& licenceHeights,
                                           const std::vector<float>& nameHeights);

    RoundedCard& getCard() noexcept { return *card; }
    CustomNavBar& getNavBar() noexcept;
    PlatformButton& getCloseButton() noexcept;
    juce::Viewport& getScrollView() noexcept;
    // The list's lines in order: licences, then names.
    std::vector<juce::Component*> getListLines() const;

    void resized() override;

private:
    class Column;
    class List;

    std::unique_ptr<RoundedCard> card;
    Column* column = nullptr;
};

} // namespace QuarnUI
