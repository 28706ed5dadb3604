#include "QuarnUI/Sources/Components/ButtonPressHandler.h"

namespace QuarnUI
{

ButtonPressHandler::ButtonPressHandler(juce::Component& buttonView, std::function<void()> buttonAction,
                                       Clicks clicks, std::function<void()> onPressedChanged)
    : view(buttonView), action(std::move(buttonAction)), pressedChanged(std::move(onPressedChanged))
{
    auto release = [this](const MouseEvent& event) { released(event); };
    MouseEventBridgingView callbacks;
    callbacks.onMouseDown = [this](const MouseEvent&) { setPressed(view.isEnabled()); };
    callbacks.onClick = release;
    callbacks.onCommandClick = release;
    if (clicks == Clicks::every)
        callbacks.onDoubleClick = release;
    // Ends a press whose release ran nothing (a second click, a release elsewhere).
    callbacks.onMouseUp = [this](const MouseEvent&) { setPressed(false); };
    bridge = addMouseEventBridge(view, std::move(callbacks));
}

ButtonPressHandler::~ButtonPressHandler() = default;

bool ButtonPressHandler::isInside(const MouseEvent& event)
{
    const auto p = event.normalizedLocationInView;
    return p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0;
}

void ButtonPressHandler::setPressed(bool isDown)
{
    if (pressed == isDown)
        return;
    pressed = isDown;
    if (pressedChanged)
        pressedChanged();
}

void ButtonPressHandler::released(const MouseEvent& event)
{
    if (!pressed)
        return;
    setPressed(false);
    // The action may replace or destroy the view: nothing of this object is used after it.
    if (isInside(event) && view.isEnabled() && action)
    {
        auto run = action;
        run();
    }
}

} // namespace QuarnUI
