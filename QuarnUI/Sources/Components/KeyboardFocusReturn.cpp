#include "QuarnUI/Sources/Components/KeyboardFocusReturn.h"

namespace QuarnUI
{

namespace
{
bool inWindowOf(const juce::Component* c, juce::Component& inWindow)
{
    auto* window = inWindow.getTopLevelComponent();
    return c != nullptr && (c == window || window->isParentOf(c));
}
} // namespace

void KeyboardFocusReturn::remember(juce::Component& inWindow)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    before = inWindowOf(focused, inWindow) ? focused : nullptr;
}

void KeyboardFocusReturn::giveBack()
{
    auto* c = before.getComponent();
    before = nullptr;
    // Grabbing it in a window without the keyboard would take the keyboard
    // from the window the user turned to.
    if (c != nullptr && c->isShowing())
        if (auto* peer = c->getPeer(); peer != nullptr && peer->isFocused())
            c->grabKeyboardFocus();
}

bool KeyboardFocusReturn::isInAnotherWindow(juce::Component& inWindow)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && !inWindowOf(focused, inWindow);
}

} // namespace QuarnUI
