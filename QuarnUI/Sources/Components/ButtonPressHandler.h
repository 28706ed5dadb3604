#pragma once

#include "QuarnUI/Sources/MouseEvents/MouseEventBridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace QuarnUI
{

// Makes a view act as a button through the mouse-event bridge: a press on the
// enabled view is held until its release, and a release over the view runs the
// action once (a Ctrl-click included). With single clicks only, the second
// release of a double click runs nothing.
class ButtonPressHandler
{
public:
    enum class Clicks
    {
        every,
        singleOnly
    };

    ButtonPressHandler(juce::Component& view, std::function<void()> action, Clicks clicks = Clicks::every,
                       std::function<void()> onPressedChanged = {});
    ~ButtonPressHandler();

    void setAction(std::function<void()> newAction) { action = std::move(newAction); }
    bool isPressed() const noexcept { return pressed; }

    // Whether a bridge event lies over the view.
    static bool isInside(const MouseEvent& event);

private:
    void setPressed(bool isDown);
    void released(const MouseEvent& event);

    juce::Component& view;
    std::function<void()> action;
    std::function<void()> pressedChanged;
    bool pressed = false;
    std::unique_ptr<MouseEventBridge> bridge;
};

} // namespace QuarnUI
