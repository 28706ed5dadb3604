#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kelvane::standalone
{
// Keeps the keyboard off the buttons that the framework's Standalone window
// puts around the plug-in: "Options" in the title bar and the notice's
// "Settings...". They draw no focus mark, so Tab would hand them the keys
// unseen and the next Return or space would open a menu or a dialog; a click
// on one leaves the keyboard where it was. The plug-in's own components keep
// their own rules. The window makes its notice anew with its content (a reset
// to the default state does), so the rule follows each new content.
class KeylessFrameworkButtons final : private juce::ComponentListener
{
public:
    explicit KeylessFrameworkButtons(juce::Component& window);
    ~KeylessFrameworkButtons() override;

    // Every button of the window outside the plug-in's editor, as it is now.
    static void apply(juce::Component& window);

private:
    void componentChildrenChanged(juce::Component& component) override;
    void componentBeingDeleted(juce::Component& component) override;

    juce::Component* window;
};
} // namespace kelvane::standalone
