/*
 * Turns the framework's primary-button presses on a view into MouseEvents for a listener. The
 * bridge is the view's topmost child, kept at the view's size through a component listener.
 * mouseDown reports onMouseDown, then one drag, and watches the view's ancestors. mouseUp chooses
 * between command-click, click and double click, then reports onMouseUp. A press cut short by
 * hiding ends in endLostPress, and every callback goes through call, which stops the sequence once
 * a callback has destroyed the bridge.
 */
#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

namespace QuarnUI
{

namespace
{

// Flips y to grow upwards: in a component 100 high, framework y 30 becomes 70.
juce::Point<double> upwards(juce::Point<float> p, int height)
{
    return {static_cast<double>(p.x), static_cast<double>(height) - static_cast<double>(p.y)};
}

// A zero or negative size gives 0 instead of a division by it.
double ratio(double value, double size)
{
    return size > 0.0 ? value / size : 0.0;
}

} // namespace

MouseEventBridge::MouseEventBridge(juce::Component& v) : view(&v)
{
    setInterceptsMouseClicks(true, false);
    setMouseClickGrabsKeyboardFocus(false);
    setWantsKeyboardFocus(false);
    // Stays in front of the view's other children, including ones added later, so presses over
    // them reach the bridge.
    setAlwaysOnTop(true);
    // Hit testing is on for the bridge even over a view that takes no clicks
    // itself (a grid, a shape): the view must let clicks reach its children.
    bool viewTakesClicks = false, childrenTakeClicks = false;
    view->getInterceptsMouseClicks(viewTakesClicks, childrenTakeClicks);
    view->setInterceptsMouseClicks(viewTakesClicks, true);
    view->addAndMakeVisible(this);
    view->addComponentListener(this);
    setBounds(view->getLocalBounds());
}

MouseEventBridge::~MouseEventBridge()
{
    unwatchAncestors();
    if (view != nullptr)
    {
        view->removeComponentListener(this);
        view->removeChildComponent(this);
    }
}

void MouseEventBridge::update(MouseEventBridgingView callbacks)
{
    repaint();
    listener = std::make_unique<MouseEventBridgingView::Listener>(std::move(callbacks));
}

void MouseEventBridge::setListener(std::unique_ptr<MouseEventListener> newListener)
{
    listener = std::move(newListener);
}

MouseEvent MouseEventBridge::convertToMouseEvent(const juce::Component& component,
                                                 juce::Point<float> position)
{
    MouseEvent event;

    const auto bounds = component.getBounds().toDouble();
    const auto parentHeight = component.getParentComponent() != nullptr
                                  ? component.getParentComponent()->getHeight()
                                  : component.getHeight() + component.getY();
    // Measures y from the parent's bottom: a 20-high view at y 10 in a 100-high parent gets y 70.
    // Without a parent, the frame's y becomes 0.
    event.frameOfView = bounds.withY(static_cast<double>(parentHeight) - bounds.getBottom());

    auto* top = component.getTopLevelComponent();
    // frameOfWindow stays all zero when the component has no peer.
    if (auto* peer = component.getPeer())
        event.frameOfWindow = peer->getBounds().toDouble();

    event.locationInWindow = upwards(top->getLocalPoint(&component, position), top->getHeight());
    event.locationInView = upwards(position, component.getHeight());
    event.normalizedLocationInView = {ratio(event.locationInView.x, bounds.getWidth()),
                                      ratio(event.locationInView.y, bounds.getHeight())};
    return event;
}

bool MouseEventBridge::isCommandOnly(juce::ModifierKeys modifiers)
{
    // The mask drops mouse-button flags; Command together with Shift is not command-only.
    return (modifiers.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) ==
           juce::ModifierKeys::commandModifier;
}

juce::String MouseEventBridge::getTooltip()
{
    // Read on every ask: the view may change its help text at any time.
    for (auto* c = view; c != nullptr; c = c->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*>(c); client != nullptr && client != this)
            if (auto tip = client->getTooltip(); tip.isNotEmpty())
                return tip;
    // Empty when neither the view nor any ancestor has help text.
    return {};
}

bool MouseEventBridge::call(const MouseEventCallback& (MouseEventListener::*which)() const,
                            const MouseEvent& event)
{
    // With no listener or no callback, the event counts as handled and the sequence goes on.
    if (listener == nullptr)
        return true;
    // Copied: the callback may replace the listener or destroy this bridge.
    const auto callback = (listener.get()->*which)();
    if (!callback)
        return true;
    // The safe pointer is cleared if the callback deletes the bridge, telling the caller to touch
    // no members.
    const juce::Component::SafePointer<MouseEventBridge> alive(this);
    callback(event);
    return alive != nullptr;
}

void MouseEventBridge::mouseDown(const juce::MouseEvent& e)
{
    // Another button's press, its drags and its release report nothing: the
    // click stays free for whoever else wants it.
    if (!isPrimaryButtonPress(e))
        return;

    // The press that activates the window is a press like any other.
    if (auto* peer = getPeer(); peer != nullptr && !peer->isFocused())
        peer->toFront(true);

    // Kept for endLostPress, which has no event of its own.
    pressInProgress = true;
    lastPosition = e.position;
    watchAncestors();
    // The same position is reported once more as a drag, unless onMouseDown destroyed the bridge.
    if (!call(&MouseEventListener::onMouseDown, convertToMouseEvent(*this, e.position)))
        return;
    mouseDrag(e);
}

void MouseEventBridge::mouseDrag(const juce::MouseEvent& e)
{
    // Drags of an ignored press, or those after a lost press, report nothing.
    if (!pressInProgress)
        return;
    lastPosition = e.position;
    call(&MouseEventListener::onMouseDragged, convertToMouseEvent(*this, e.position));
}

void MouseEventBridge::mouseUp(const juce::MouseEvent& e)
{
    // A press already ended as lost reports nothing more.
    if (!pressInProgress)
        return;
    // Cleared before any callback, so a callback that hides the view cannot end the press again
    // through endLostPress.
    pressInProgress = false;
    unwatchAncestors();
    const auto event = convertToMouseEvent(*this, e.position);
    const auto clicks = e.getNumberOfClicks();
    // One click with Command alone reports onCommandClick only, with no onMouseUp. Any other
    // single click reports onClick, then onMouseUp. Two or more clicks report onDoubleClick, then
    // onMouseUp, so a third click still counts as a double click.
    if (clicks == 1)
    {
        if (isCommandOnly(e.mods))
        {
            call(&MouseEventListener::onCommandClick, event);
            return;
        }
        if (!call(&MouseEventListener::onClick, event))
            return;
    }
    if (clicks >= 2 && !call(&MouseEventListener::onDoubleClick, event))
        return;
    call(&MouseEventListener::onMouseUp, event);
}

void MouseEventBridge::endLostPress()
{
    if (!pressInProgress)
        return;
    pressInProgress = false;
    unwatchAncestors();
    // Reported at the last press or drag position, as no release event exists.
    call(&MouseEventListener::onMouseUp, convertToMouseEvent(*this, lastPosition));
}

void MouseEventBridge::visibilityChanged()
{
    if (!isShowing())
        endLostPress();
}

// Removal from the window shows up as a change in the parent hierarchy.
void MouseEventBridge::parentHierarchyChanged()
{
    if (!isShowing())
        endLostPress();
}

void MouseEventBridge::watchAncestors()
{
    // Starting over means a second press never registers the bridge with an ancestor twice.
    unwatchAncestors();
    if (view == nullptr)
        return;
    for (auto* c = view->getParentComponent(); c != nullptr; c = c->getParentComponent())
    {
        c->addComponentListener(this);
        watchedAncestors.emplace_back(c);
    }
}

void MouseEventBridge::unwatchAncestors()
{
    for (auto& ancestor : watchedAncestors)
        if (ancestor != nullptr)
            ancestor->removeComponentListener(this);
    watchedAncestors.clear();
}

void MouseEventBridge::componentMovedOrResized(juce::Component& component, bool, bool wasResized)
{
    // Only the view's own resizes matter; watched ancestors report here too.
    if (wasResized && &component == view)
        setBounds(component.getLocalBounds());
}

void MouseEventBridge::componentVisibilityChanged(juce::Component&)
{
    if (!isShowing())
        endLostPress();
}

void MouseEventBridge::componentBeingDeleted(juce::Component& component)
{
    // Clearing view keeps the destructor and watchAncestors away from the deleted view.
    component.removeComponentListener(this);
    if (&component == view)
        view = nullptr;
}

std::unique_ptr<MouseEventBridge> addMouseEventBridge(juce::Component& view, MouseEventBridgingView callbacks)
{
    auto bridge = std::make_unique<MouseEventBridge>(view);
    bridge->update(std::move(callbacks));
    return bridge;
}

} // namespace QuarnUI
