/*
 * A header bar with a chevron toggle sits above content that a CollapsibleView shows or hides
 * through a binding to isContentOpen. A click on the toggle flips the flag, turns the chevron and
 * refreshes the view. Height changes travel upward through childBoundsChanged: a header that
 * changes size makes the bar take its ideal height, and a view that changes height resizes the
 * container. HeaderBar's layingOut flag keeps its own placing of children from feeding back into
 * that path. headerLayout and toggleSize are static and do the geometry only.
 */
#include "QuarnUI/Sources/View/CollapsibleContainer.h"

#include "QuarnUI/Sources/Icons/SymbolIcons.h"
#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace QuarnUI
{

namespace
{
// The primary label colour of the surroundings' appearance.
juce::Colour primaryColour(const juce::Component& c)
{
    return QuarnLookAndFeel::colorSchemeOf(c) == ColorScheme::dark ? juce::Colours::white
                                                                   : juce::Colours::black;
}
} // namespace

// ---- Toggle

CollapsibleContainer::Toggle::Toggle(std::function<void()> toggleAction)
    : press(*this, std::move(toggleAction))
{
    // The whole inset rectangle is the button.
    const auto size = toggleSize();
    // Rounding up keeps a fractional symbol size from being clipped.
    setSize((int)std::ceil(size.x), (int)std::ceil(size.y));
    QuarnUI::cursor(*this, juce::MouseCursor::PointingHandCursor);
}

CollapsibleContainer::Toggle::~Toggle() = default;

void CollapsibleContainer::Toggle::setPointingDown(bool down)
{
    // The symbol changes at once, never animated.
    if (pointingDown != down)
    {
        pointingDown = down;
        repaint();
    }
}

juce::Rectangle<float> CollapsibleContainer::Toggle::getSymbolBounds() const
{
    // The chevron is centred in the toggle, so the insets around it are equal on opposite sides.
    return SymbolIcons::chevronSize(chevronFontSize).withCentre(getLocalBounds().toFloat().getCentre());
}

void CollapsibleContainer::Toggle::paint(juce::Graphics& g)
{
    const auto symbol = getSymbolBounds();
    g.setColour(primaryColour(*this).withAlpha(0.6f));
    g.fillPath(pointingDown ? SymbolIcons::chevronDown(symbol) : SymbolIcons::chevronUp(symbol));
}

// ---- HeaderBar

CollapsibleContainer::HeaderBar::HeaderBar(std::unique_ptr<juce::Component> callerHeader,
                                           std::function<void()> toggleAction)
    : header(std::move(callerHeader)), toggle(std::move(toggleAction))
{
    // A missing header becomes an empty component, so header is never null below.
    if (header == nullptr)
        header = std::make_unique<juce::Component>();
    addAndMakeVisible(*header);
    addAndMakeVisible(toggle);
}

CollapsibleContainer::HeaderBar::~HeaderBar() = default;

int CollapsibleContainer::HeaderBar::getIdealHeight() const
{
    // The bar is as high as the taller of its two children, rounded up.
    return (int)std::ceil(std::max((float)header->getHeight(), (float)toggle.getHeight()));
}

void CollapsibleContainer::HeaderBar::paint(juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto primary = primaryColour(*this);
    g.setColour(primary.withAlpha(0.08f));
    g.fillRect(bounds);
    // Stroked inside the bounds.
    g.setColour(primary.withAlpha(0.1f));
    g.drawRect(bounds, 0.5f);
}

void CollapsibleContainer::HeaderBar::resized()
{
    // The setBounds calls below call back into childBoundsChanged; the guard makes those calls
    // return early instead of laying out again.
    const juce::ScopedValueSetter<bool> guard(layingOut, true);
    const auto frames =
        headerLayout((float)getWidth(), {(float)header->getWidth(), (float)header->getHeight()},
                     {(float)toggle.getWidth(), (float)toggle.getHeight()});
    header->setBounds(frames.header.toNearestInt());
    toggle.setBounds(frames.toggle.toNearestInt());
}

void CollapsibleContainer::HeaderBar::childBoundsChanged(juce::Component*)
{
    if (layingOut)
        return;
    // A child change that alters the ideal height resizes the bar, which calls resized; otherwise
    // the children are re-placed at the current size.
    if (getIdealHeight() != getHeight())
        setSize(getWidth(), getIdealHeight());
    else
        resized();
}

// ---- CollapsibleContainer

CollapsibleContainer::HeaderLayout
CollapsibleContainer::headerLayout(float width, juce::Point<float> headerSize, juce::Point<float> toggle)
{
    HeaderLayout result;
    // Both children are centred on the bar's middle. For example, a 20-high header and a 24-high
    // toggle give height 24, with the header at y 2 and the toggle at y 0.
    result.height = std::max(headerSize.y, toggle.y);
    const float centreY = result.height * 0.5f;
    result.header = {defaultInset, centreY - headerSize.y * 0.5f, headerSize.x, headerSize.y};
    // The toggle at the right end, whatever the header's width; the free space between takes the rest.
    const float toggleX =
        std::max(width - defaultInset - toggle.x, defaultInset + headerSize.x + defaultSpacing);
    // When the header is too wide, toggleX is set by the header's end, and the toggle may then
    // pass the bar's right edge.
    result.toggle = {toggleX, centreY - toggle.y * 0.5f, toggle.x, toggle.y};
    return result;
}

juce::Point<float> CollapsibleContainer::toggleSize()
{
    const auto symbol = SymbolIcons::chevronSize(chevronFontSize);
    return {symbol.getWidth() + 2.0f * toggleSideInset, symbol.getHeight() + 2.0f * defaultInset};
}

CollapsibleContainer::CollapsibleContainer(Builder header, Builder content)
{
    // The action captures this; the bar is owned by the view after the move, and headerBar stays a
    // raw pointer to it.
    auto bar = std::make_unique<HeaderBar>(header ? header() : nullptr, [this] { toggleOpen(); });
    headerBar = bar.get();
    // The width is 0 until resized stretches the bar across the container.
    headerBar->setSize(0, headerBar->getIdealHeight());
    view = std::make_unique<CollapsibleView>(Binding<bool>::to(isContentOpen), std::move(bar),
                                             content ? content() : nullptr);
    addAndMakeVisible(*view);
    setSize(view->getWidth(), view->getHeight());
}

CollapsibleContainer::~CollapsibleContainer() = default;

void CollapsibleContainer::toggleOpen()
{
    isContentOpen = !isContentOpen;
    // The chevron points down while the content is open.
    headerBar->getToggle().setPointingDown(isContentOpen);
    view->refresh();
}

void CollapsibleContainer::resized()
{
    // The container sets only the width; the view keeps its own height, which childBoundsChanged
    // passes back up.
    view->setBounds(0, 0, getWidth(), view->getHeight());
    // The bar spans the container (its free space stretches).
    headerBar->setSize(getWidth(), headerBar->getIdealHeight());
}

void CollapsibleContainer::childBoundsChanged(juce::Component* child)
{
    // The container is as high as the view: header alone, or header and content.
    if (child == view.get() && view->getHeight() != getHeight())
        setSize(getWidth(), view->getHeight());
}

} // namespace QuarnUI
