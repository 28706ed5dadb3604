/*
 * Builds the split view and moves its divider. The constructor takes the panes and the bar's end
 * items from the factory closures, gives the handle a drag gesture and stacks the children as top,
 * bar, bottom. layout is pure geometry from size, thickness and offset. offsetAfterDrag filters
 * each drag step. dragChanged stores an accepted offset and calls resized, which also puts the
 * offset back to zero when the size changes.
 */
#include "QuarnUI/Sources/View/SplitView.h"

#include "QuarnUI/Sources/Modifiers/IOSGesture.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

namespace
{
// A drag recognised after the pointer moved minimumDistance points, reporting its
// location in the handle's coordinates on every change.
struct DragGesture
{
    double minimumDistance;
    std::function<void(juce::Point<double>)> onChanged;
};
} // namespace

// The grey capsule in the middle of the divider bar.
class SplitView::Handle : public juce::Component
{
public:
    // The size comes from the constants, cut to whole points: 100 x 15.
    Handle() { setSize((int)handleWidth, (int)handleHeight); }

    void paint(juce::Graphics& g) override
    {
        const auto bounds = getLocalBounds().toFloat();
        g.setColour(juce::Colour(0xff8e8e93));
        // A corner radius of half the height makes both ends semicircles.
        g.fillRoundedRectangle(bounds, bounds.getHeight() * 0.5f);
    }
};

SplitView::SplitView(Props props)
    : direction(props.direction), dividerThickness(props.dividerThickness),
      minContentTickness(props.minContentTickness), dividerOffset(props.initailDividerOffset)
{
    // A missing factory gives no item, or an empty pair of panes. Each pane is added and placed
    // only if present.
    auto leftItem = props.contentLeft ? props.contentLeft() : nullptr;
    auto rightItem = props.contentRight ? props.contentRight() : nullptr;
    auto panes = props.content ? props.content() : Panes();
    top = std::move(panes.first);
    bottom = std::move(panes.second);

    // Drawing order as stacked: upper pane, bar, lower pane.
    if (top != nullptr)
        addAndMakeVisible(*top);

    auto handleItem = std::make_unique<Handle>();
    // A raw pointer is kept before ownership of the handle passes into the bar.
    handle = handleItem.get();
    // The handle's drag is a touch gesture: attached only where touch gestures are.
    iosGesture(*handle, DragGesture{10.0, [this](juce::Point<double> location) { dragChanged(location); }},
               GestureMask::all);
    bar = std::make_unique<CustomNavBar>(CustomNavBar::Props{[&leftItem] { return std::move(leftItem); },
                                                             [&handleItem] { return std::move(handleItem); },
                                                             [&rightItem] { return std::move(rightItem); }});
    addAndMakeVisible(*bar);

    if (bottom != nullptr)
        addAndMakeVisible(*bottom);
}

SplitView::~SplitView() = default;

juce::Component& SplitView::getHandle() noexcept
{
    return *handle;
}

SplitView::Layout SplitView::layout(double width, double height, double thickness, double offsetY)
{
    // Example: height 220, thickness 20 and offset 30 give a region of 100. top is 130 high, the
    // bar sits at y 130 (its place stays at 100) and bottom starts at 150 and is 70 high. An
    // offset larger than the region makes a pane 0 high, not negative.
    const double region = (height - thickness) * 0.5;
    Layout result;
    result.top = {0.0, 0.0, width, std::max(0.0, region + offsetY)};
    result.barPlace = {0.0, region, width, thickness};
    result.bar = result.barPlace.translated(0.0, offsetY);
    result.bottom = {0.0, region + thickness + offsetY, width, std::max(0.0, region - offsetY)};
    // The handle's frame is centred on the moved bar, in the view's coordinates.
    result.handle = juce::Rectangle<double>(handleWidth, handleHeight).withCentre(result.bar.getCentre());
    return result;
}

std::optional<juce::Point<double>> SplitView::offsetAfterDrag(double height, double thickness,
                                                              double minThickness,
                                                              juce::Point<double> dragLocation)
{
    // With height 220, thickness 20 and minThickness 30 the limit is 70. A drag y of 50 is
    // accepted, while 70 or more either way, or -70 or less, is refused. x rides along unchecked.
    const double limit = (height - thickness) * 0.5 - minThickness;
    if (std::abs(dragLocation.y) >= limit)
        return std::nullopt;
    return dragLocation;
}

void SplitView::dragChanged(juce::Point<double> location)
{
    // A refused step leaves the offset and the layout as they were.
    if (auto accepted = offsetAfterDrag(getHeight(), dividerThickness, minContentTickness, location))
    {
        dividerOffset = *accepted;
        resized();
    }
}

void SplitView::resized()
{
    // A new size brings the divider back to the middle; the first size is no change.
    const auto size = getLocalBounds().getBottomRight();
    // The first call only records the size, so the initial offset survives it.
    if (lastSize.has_value() && *lastSize != size)
        dividerOffset = {};
    lastSize = size;

    // Only the offset's y moves anything.
    const auto frames = layout(getWidth(), getHeight(), dividerThickness, dividerOffset.y);
    auto place = [](juce::Component* c, juce::Rectangle<double> r)
    {
        if (c != nullptr)
            c->setBounds(r.toNearestInt());
    };
    // The handle is not placed here: it lives inside the bar.
    place(top.get(), frames.top);
    place(bar.get(), frames.bar);
    place(bottom.get(), frames.bottom);
}

} // namespace QuarnUI
