#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QuarnUI
{

// A bar with three slots: an item at the left end, one at the centre of the bar
// (whatever the widths of the end items) and one at the right end, all centred
// vertically. Each item keeps the size it was given; a missing item is nothing.
class CustomNavBar : public juce::Component
{
public:
    using ItemBuilder = std::function<std::unique_ptr<juce::Component>()>;

    struct Props
    {
        ItemBuilder left;
        ItemBuilder center;
        ItemBuilder right;
    };

    struct Frames
    {
        juce::Rectangle<float> left, center, right;
    };

    explicit CustomNavBar(Props props);

    // Builds the three items again, in the order left, center, right.
    void update(Props props);

    // Where the items of the given sizes go in a bar with these bounds.
    static Frames layout(juce::Rectangle<float> bar, juce::Point<float> leftSize,
                         juce::Point<float> centerSize, juce::Point<float> rightSize);

    // The height the bar needs: that of its tallest item.
    int getIdealHeight() const;

    juce::Component* getLeft() const noexcept { return left.get(); }
    juce::Component* getCenter() const noexcept { return center.get(); }
    juce::Component* getRight() const noexcept { return right.get(); }

    void resized() override;
    void childBoundsChanged(juce::Component*) override;

private:
    std::unique_ptr<juce::Component> left, center, right;
    bool layingOut = false;
};

} // namespace QuarnUI
