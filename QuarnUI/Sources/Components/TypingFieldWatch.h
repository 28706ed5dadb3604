#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QuarnUI
{

// One typing field open per window. While its owner's field is open, opening
// another field in the same window closes it, and so does a press anywhere
// else in that window (another panel, a slider, the header): the field closes
// as on a click elsewhere on its own panel, the typing dropped.
class TypingFieldWatch : private juce::MouseListener
{
public:
    // `close` closes the owner's field; `isOwnPart` tells whether a pressed
    // component belongs to the field (the field itself, the value text that
    // opens it), where a press leaves it open.
    TypingFieldWatch(juce::Component& owner, std::function<void()> close,
                     std::function<bool(const juce::Component&)> isOwnPart);
    ~TypingFieldWatch() override;

    // The owner's field has opened: another one open in its window closes.
    void opened();
    // The owner's field has closed.
    void closed();

    // How many fields are open in the window of this component.
    static int openIn(juce::Component& inWindow);

private:
    void mouseDown(const juce::MouseEvent& e) override;

    juce::Component& owner;
    std::function<void()> close;
    std::function<bool(const juce::Component&)> isOwnPart;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE(TypingFieldWatch)
};

} // namespace QuarnUI
