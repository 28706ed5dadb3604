#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>
#include <utility>

namespace QuarnUI
{

// Our controls act on the primary (left) button only. A right or middle press
// is left alone, so the host or an enclosing view may take it, for instance
// for a context menu. This is the one rule every control of ours follows.
inline bool isPrimaryButtonPress(const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown();
}

// A framework control (a button, a scroll bar, a text field) that presses,
// drags and clicks with the primary button only. A press of another button
// shows no pressed state, takes no keyboard focus and runs no action, and
// neither do its drags, its release and its double click.
template <typename ControlType> class PrimaryButtonOnly : public ControlType
{
public:
    template <typename... Args>
    explicit PrimaryButtonOnly(Args&&... args) : ControlType(std::forward<Args>(args)...)
    {
        // The framework moves keyboard focus to a pressed control before it
        // looks at the button; the primary press moves it in mouseDown instead.
        clickTakesFocus = this->getMouseClickGrabsKeyboardFocus();
        this->setMouseClickGrabsKeyboardFocus(false);
        // Our buttons draw no focus mark, so none may hold the keyboard: a
        // Return or a space would press one that nothing on screen shows.
        if constexpr (std::is_base_of_v<juce::Button, ControlType>)
        {
            clickTakesFocus = false;
            this->setWantsKeyboardFocus(false);
        }
    }

protected:
    void mouseDown(const juce::MouseEvent& e) override
    {
        primaryPress = isPrimaryButtonPress(e);
        if (!primaryPress)
            return;
        const juce::Component::SafePointer<juce::Component> alive(this);
        if (clickTakesFocus)
            this->grabKeyboardFocus();
        if (alive != nullptr)
            ControlType::mouseDown(e);
    }

    void mouseDrag(const juce::MouseEvent& e) override
    {
        if (primaryPress)
            ControlType::mouseDrag(e);
    }

    void mouseUp(const juce::MouseEvent& e) override
    {
        if (std::exchange(primaryPress, false))
            ControlType::mouseUp(e);
    }

    // Sent after the release, with the buttons that were down.
    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        if (isPrimaryButtonPress(e))
            ControlType::mouseDoubleClick(e);
    }

private:
    bool clickTakesFocus = true;
    bool primaryPress = false;
};

// A scroll view whose scroll bars move with the primary button only: a right
// or middle press on an indicator or its track scrolls nothing. (Dragging the
// content scrolls only where the framework's drag-to-scroll is on, and it is
// off for a mouse by default.)
class PrimaryButtonViewport : public juce::Viewport
{
public:
    explicit PrimaryButtonViewport(const juce::String& name = {}) : juce::Viewport(name)
    {
        // The framework's constructor made its own bars before ours could be chosen.
        recreateScrollbars();
    }

protected:
    juce::ScrollBar* createScrollBarComponent(bool isVertical) override
    {
        return new PrimaryButtonOnly<juce::ScrollBar>(isVertical);
    }
};

// Makes every entry of the menu, its submenus' included, picked by the primary
// button only: the framework's menu picks the entry under the pointer at the
// release of any button. After a right or middle click the menu closes with
// nothing picked. Return still picks the highlighted entry.
void pickWithPrimaryButtonOnly(juce::PopupMenu& menu);

} // namespace QuarnUI
