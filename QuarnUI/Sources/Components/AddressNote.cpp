#include "QuarnUI/Sources/Components/AddressNote.h"

#include "QuarnUI/Sources/Theme/Color.h"

#include <cmath>
#include <utility>

namespace QuarnUI
{

namespace
{
juce::Component::SafePointer<juce::CallOutBox>& lastShown()
{
    static juce::Component::SafePointer<juce::CallOutBox> box;
    return box;
}

// The popover holding a note, as the framework's asynchronous call-out box
// holds its content, except that it takes the keyboard only when told to. The
// modal manager deletes it, and with it the popover, once the popover has closed.
class Popover : public juce::ModalComponentManager::Callback, private juce::Timer
{
public:
    Popover(std::unique_ptr<AddressNote> content, juce::Rectangle<int> area, juce::Component* parent,
            bool takeKeyboard)
        : note(std::move(content)), box(*note, area, parent)
    {
        box.setVisible(true);
        box.enterModalState(takeKeyboard, this);
        startTimer(200);
    }

    juce::CallOutBox& getBox() noexcept { return box; }
    void modalStateFinished(int) override {}

private:
    // It closes when the user turns to another application.
    void timerCallback() override
    {
        if (!juce::Process::isForegroundProcess())
            box.dismiss();
    }

    std::unique_ptr<AddressNote> note;
    juce::CallOutBox box;
};
} // namespace

AddressNote::AddressNote(const juce::String& address)
    : text({message, TextLine::bodySize, QuarnLookAndFeel::Weight::regular, Color::lightGray().toColour()})
{
    field.setReadOnly(true);
    field.setCaretVisible(false);
    field.setJustification(juce::Justification::centredLeft);
    field.setFont(QuarnLookAndFeel::bodyFont());
    field.setText(address, juce::dontSendNotification);
    field.selectAll();
    field.onEscapeKey = [this]
    {
        if (auto* callOut = findParentComponentOfClass<juce::CallOutBox>())
            callOut->dismiss();
    };
    addAndMakeVisible(text);
    addAndMakeVisible(field);

    const auto fieldWidth = (int)field.preferredWidth(address, 0.0);
    const auto fieldHeight = (int)std::ceil(field.getFont().getHeight()) + 6;
    setSize(std::max(text.getWidth(), fieldWidth) + 2 * inset,
            text.getHeight() + spacing + fieldHeight + 2 * inset);
}

AddressNote::~AddressNote()
{
    if (auto* b = box.getComponent())
        b->removeComponentListener(this);
}

juce::CallOutBox* AddressNote::showAt(juce::Component& control, const juce::String& address)
{
    // Inside the window's top-level component, so it works in any host window.
    auto* parent = control.getTopLevelComponent();
    auto note = std::make_unique<AddressNote>(address);
    note->keyboardBefore.remember(*parent);
    if (auto* previous = lastShown().getComponent())
    {
        // The keyboard is with a note being replaced in this window: it goes
        // back to where it was before that one opened.
        if (auto* previousNote = dynamic_cast<AddressNote*>(previous->getChildComponent(0));
            previousNote != nullptr && previous->getTopLevelComponent() == parent)
            note->keyboardBefore = std::exchange(previousNote->keyboardBefore, {});
        previous->dismiss();
    }
    if (!juce::Desktop::getInstance().isHeadless())
        juce::SystemClipboard::copyTextToClipboard(address);

    const auto area = parent == &control ? control.getScreenBounds()
                                         : parent->getLocalArea(&control, control.getLocalBounds());
    // The address is selected and takes the keyboard, ready to be copied; never
    // from another window, which the user may have turned to while the openers were tried.
    const auto takeKeyboard = !KeyboardFocusReturn::isInAnotherWindow(*parent);
    auto& noteShown = *note;
    auto& box =
        (new Popover(std::move(note), area, parent == &control ? nullptr : parent, takeKeyboard))->getBox();
    lastShown() = &box;
    noteShown.box = &box;
    box.addComponentListener(&noteShown);
    if (takeKeyboard && noteShown.field.isShowing())
        noteShown.field.grabKeyboardFocus();
    return &box;
}

void AddressNote::componentVisibilityChanged(juce::Component& b)
{
    if (!b.isVisible())
        keyboardBefore.giveBack();
}

void AddressNote::componentBeingDeleted(juce::Component&)
{
    keyboardBefore.giveBack();
}

juce::CallOutBox* AddressNote::shown()
{
    return lastShown().getComponent();
}

void AddressNote::resized()
{
    auto area = getLocalBounds().reduced(inset);
    text.setBounds(area.removeFromTop(text.getHeight()));
    area.removeFromTop(spacing);
    field.setBounds(area);
}

} // namespace QuarnUI
