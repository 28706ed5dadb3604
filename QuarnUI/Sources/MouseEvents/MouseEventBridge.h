#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridgingView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace QuarnUI
{

// The one way mouse input reaches our views: a transparent component laid
// over a view, at its size and above its children, that turns the
// framework's presses, drags and releases into MouseEvents and decides
// between click, command-click (Ctrl on Linux and Windows, Cmd on macOS) and
// double click at the release.
//
// Only the primary (left) button presses: a right or middle press, its drags
// and its release report nothing and leave the window as it is.
//
// Every press also reports one drag at the press position, brings the window
// to the front and is accepted even when the window was inactive. A press
// whose release can no longer arrive (the view, or one of its parents, hidden
// or taken out of its window during the press) ends with onMouseUp alone, so no view is left believing a
// press is in progress.
//
// The bridge sits where the tooltip window looks for help text, so it answers
// with its view's help text, or with that of the nearest ancestor that has some.
class MouseEventBridge : public juce::Component, public juce::TooltipClient, private juce::ComponentListener
{
public:
    // Covers the given view from now on (the bridge is added as its child).
    explicit MouseEventBridge(juce::Component& view);
    ~MouseEventBridge() override;

    // Replaces the callbacks: those of the latest update are the ones called.
    void update(MouseEventBridgingView callbacks);
    void setListener(std::unique_ptr<MouseEventListener> newListener);
    const MouseEventListener* getListener() const noexcept { return listener.get(); }

    bool isPressInProgress() const noexcept { return pressInProgress; }

    // A framework position in a component to a MouseEvent for that component.
    static MouseEvent convertToMouseEvent(const juce::Component& view, juce::Point<float> position);

    // Command alone among the keyboard modifiers.
    static bool isCommandOnly(juce::ModifierKeys modifiers);

    juce::String getTooltip() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

private:
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged(juce::Component& component) override;
    void componentBeingDeleted(juce::Component& component) override;

    // Calls one callback, if set; false when the call destroyed this bridge.
    bool call(const MouseEventCallback& (MouseEventListener::*which)() const, const MouseEvent& event);
    void endLostPress();
    // During a press, the view's ancestors are watched too: hiding any of them
    // takes the view off the screen.
    void watchAncestors();
    void unwatchAncestors();

    juce::Component* view;
    std::unique_ptr<MouseEventListener> listener;
    bool pressInProgress = false;
    juce::Point<float> lastPosition;
    std::vector<juce::Component::SafePointer<juce::Component>> watchedAncestors;
};

// Lays a mouse-event bridge over the view with the given callbacks. Keep the
// result for as long as the view should receive mouse input (typically as a
// member of the view); update its callbacks with update().
std::unique_ptr<MouseEventBridge> addMouseEventBridge(juce::Component& view,
                                                      MouseEventBridgingView callbacks);

} // namespace QuarnUI
