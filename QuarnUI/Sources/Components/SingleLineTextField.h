#pragma once

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QuarnUI
{

// The one-line field of typed entry: text aligned to the right edge, a placeholder
// while empty, and Return and Escape handed to the owner at once (the framework's
// own callbacks arrive only after the key event has been handled). Tab and
// Shift+Tab commit as Return does and go no further: moving on, they would take
// the keyboard away and leave the field open with its typing uncommitted. A
// loss of focus does nothing: the owner decides when the field goes away. The caret and the
// selection follow the primary button only; a right-click opens the cut, copy and
// paste menu, as desktop text fields do, whose entries the primary button picks.
class SingleLineTextField : public PrimaryButtonOnly<juce::TextEditor>
{
public:
    SingleLineTextField();

    // Called synchronously when Return or Tab is pressed.
    std::function<void()> onCommit;
    // Called synchronously when Escape is pressed.
    std::function<void()> onCancel;

    void setPlaceholder(const juce::String& text);

    // Shows the field with the given text, selected, and takes keyboard focus when it can.
    void open(const juce::String& text);

    // Width that shows the given texts without scrolling, at least `minimumWidth`.
    double preferredWidth(const juce::String& text, double minimumWidth) const;

    bool keyPressed(const juce::KeyPress& key) override;

protected:
    void returnPressed() override;
    void escapePressed() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void addPopupMenuItems(juce::PopupMenu& menu, const juce::MouseEvent* event) override;

private:
    juce::String placeholder;
};

} // namespace QuarnUI
