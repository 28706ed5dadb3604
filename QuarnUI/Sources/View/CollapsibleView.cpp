/*
 * Keeps a header and an optional content block laid out, and keeps the view's height matched to
 * them. refresh reads the flag, sets the content's visibility and resizes the view; resized places
 * the children by the static layout; a child that resizes itself triggers refresh again unless
 * resized caused it.
 */
#include "QuarnUI/Sources/View/CollapsibleView.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

namespace
{
juce::Point<float> sizeOf(const juce::Component& c)
{
    return {(float)c.getWidth(), (float)c.getHeight()};
}
} // namespace

CollapsibleView::CollapsibleView(Binding<bool> openFlag, std::unique_ptr<juce::Component> headerView,
                                 std::unique_ptr<juce::Component> contentView)
    : isOpen(std::move(openFlag)), header(std::move(headerView)), content(std::move(contentView))
{
    // Empty components replace null children, so every later dereference of header and content is
    // valid.
    if (header == nullptr)
        header = std::make_unique<juce::Component>();
    if (content == nullptr)
        content = std::make_unique<juce::Component>();
    addAndMakeVisible(*header);
    addChildComponent(*content);
    refresh();
}

CollapsibleView::~CollapsibleView() = default;

CollapsibleView::Layout CollapsibleView::layout(float width, juce::Point<float> headerSize,
                                                juce::Point<float> contentSize, bool open)
{
    // Example: width 200, header 100x30, content 150x50, open gives the header at (50, 0), the
    // content at (25, 30) and height 80; closed, content stays empty and height is 30.
    auto centred = [width](float y, juce::Point<float> size)
    { return juce::Rectangle<float>((width - size.x) * 0.5f, y, size.x, size.y); };
    Layout result;
    result.header = centred(0.0f, headerSize);
    result.height = headerSize.y;
    if (open)
    {
        result.content = centred(headerSize.y, contentSize);
        result.height += contentSize.y;
    }
    return result;
}

CollapsibleView::Layout CollapsibleView::currentLayout() const
{
    return layout((float)getWidth(), sizeOf(*header), sizeOf(*content), shown);
}

void CollapsibleView::refresh()
{
    shown = isOpen.get();
    // Shown and removed at once, without a transition.
    content->setVisible(shown);
    const int height = (int)std::ceil(currentLayout().height);
    // setSize with an unchanged size does not call resized, so the children are placed directly
    // instead.
    if (height != getHeight())
        setSize(getWidth(), height);
    else
        resized();
}

void CollapsibleView::resized()
{
    // Marks the layout pass, so the child bounds changes it causes do not re-enter refresh.
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const auto frames = currentLayout();
    header->setBounds(frames.header.toNearestInt());
    if (frames.content.has_value())
        content->setBounds(frames.content->toNearestInt());
}

void CollapsibleView::childBoundsChanged(juce::Component*)
{
    // A child that changes its own size changes the view's height.
    if (!layingOut)
        refresh();
}

} // namespace QuarnUI
