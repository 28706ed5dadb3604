#pragma once

#include "QuarnUI/Sources/Components/KeyboardFocusReturn.h"
#include "QuarnUI/Sources/Components/SingleLineTextField.h"
#include "QuarnUI/Sources/Components/TextLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace QuarnUI
{

// What a link shows when no program could open its address: one line saying
// so above the address in a read-only typing field, selected, so the user can
// copy it (it is on the clipboard already where there is one). It opens in a
// popover at the link, like the toolkit's menus; a click elsewhere or Escape
// closes it. It takes the keyboard unless another window has it, and gives it
// back on closing to where it was in its window before (an open typing field, say).
class AddressNote : public juce::Component, private juce::ComponentListener
{
public:
    static constexpr const char* message = "No web browser could be opened. The address is on the clipboard:";
    // The view layer's default inset and spacing.
    static constexpr int inset = 16;
    static constexpr int spacing = 8;

    explicit AddressNote(const juce::String& address);
    ~AddressNote() override;

    // Shows the note for an address at a control, in the control's top-level
    // component, in place of one shown before. The popover deletes itself when closed.
    static juce::CallOutBox* showAt(juce::Component& control, const juce::String& address);
    // The popover on show, if any.
    static juce::CallOutBox* shown();

    TextLine& getText() noexcept { return text; }
    SingleLineTextField& getField() noexcept { return field; }

    void resized() override;

private:
    // The popover hides when closed and goes some time later.
    void componentVisibilityChanged(juce::Component& box) override;
    void componentBeingDeleted(juce::Component& box) override;

    TextLine text;
    SingleLineTextField field;
    juce::Component::SafePointer<juce::CallOutBox> box;
    KeyboardFocusReturn keyboardBefore;
};

} // namespace QuarnUI
