/*
 * Fills the bar's three slots from builder functions and places them. update builds every new item
 * before replacing the old ones, then lays them out. resized asks the static layout for frames
 * from the items' current sizes and rounds them to whole pixels. A child that resizes itself
 * starts another layout, except while resized is itself setting bounds.
 */
#include "QuarnUI/Sources/Components/CustomNavBar.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

namespace
{
juce::Point<float> sizeOf(const juce::Component* item)
{
    return item == nullptr ? juce::Point<float>()
                           : juce::Point<float>((float)item->getWidth(), (float)item->getHeight());
}
} // namespace

CustomNavBar::CustomNavBar(Props props)
{
    update(std::move(props));
}

void CustomNavBar::update(Props props)
{
    // Builders run in slot order, each building a fresh item.
    auto build = [this](const ItemBuilder& builder)
    {
        auto item = builder ? builder() : nullptr;
        if (item != nullptr)
            addAndMakeVisible(*item);
        return item;
    };
    auto newLeft = build(props.left);
    auto newCenter = build(props.center);
    auto newRight = build(props.right);
    // The old items are released only after every builder has run, so each builder still finds the
    // previous items in the bar.
    left = std::move(newLeft);
    center = std::move(newCenter);
    right = std::move(newRight);
    resized();
}

CustomNavBar::Frames CustomNavBar::layout(juce::Rectangle<float> bar, juce::Point<float> leftSize,
                                          juce::Point<float> centerSize, juce::Point<float> rightSize)
{
    auto centredVertically = [&bar](float x, juce::Point<float> size)
    { return juce::Rectangle<float>(x, bar.getCentreY() - size.y * 0.5f, size.x, size.y); };

    // Example: a bar 300 wide at x 0 with a 60-wide centre item puts that item at x 120, whatever
    // the widths of the end items.
    return {centredVertically(bar.getX(), leftSize),
            centredVertically(bar.getCentreX() - centerSize.x * 0.5f, centerSize),
            centredVertically(bar.getRight() - rightSize.x, rightSize)};
}

int CustomNavBar::getIdealHeight() const
{
    // A bar with no items needs height 0.
    return (int)std::ceil(std::max({sizeOf(left.get()).y, sizeOf(center.get()).y, sizeOf(right.get()).y}));
}

void CustomNavBar::resized()
{
    // Set for the whole layout so the setBounds calls below, which report back through
    // childBoundsChanged, do not start a nested layout.
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const auto frames =
        layout(getLocalBounds().toFloat(), sizeOf(left.get()), sizeOf(center.get()), sizeOf(right.get()));
    if (left != nullptr)
        left->setBounds(frames.left.toNearestInt());
    if (center != nullptr)
        center->setBounds(frames.center.toNearestInt());
    if (right != nullptr)
        right->setBounds(frames.right.toNearestInt());
}

void CustomNavBar::childBoundsChanged(juce::Component*)
{
    // An item that changes its own size is placed again.
    if (!layingOut)
        resized();
}

} // namespace QuarnUI
