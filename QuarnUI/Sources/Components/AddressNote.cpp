#include "QuarnUI/Sources/Components/AddressNote.h"

#include "QuarnUI/Sources/Theme/Color.h"

#include <cmath>

namespace QuarnUI
{

namespace
{
juce::Component::SafePointer<juce::CallOutBox>& lastShown()
{
    static juce::Component::SafePointer<juce::CallOutBox> box;
    return box;
}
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
        if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    };
    addAndMakeVisible(text);
    addAndMakeVisible(field);

    const auto fieldWidth = (int)field.preferredWidth(address, 0.0);
    const auto fieldHeight = (int)std::ceil(field.getFont().getHeight()) + 6;
    setSize(std::max(text.getWidth(), fieldWidth) + 2 * inset,
            text.getHeight() + spacing + fieldHeight + 2 * inset);
}

AddressNote::~AddressNote() = default;

juce::CallOutBox* AddressNote::showAt(juce::Component& control, const juce::String& address)
{
    if (auto* previous = lastShown().getComponent())
        previous->dismiss();
    if (!juce::Desktop::getInstance().isHeadless())
        juce::SystemClipboard::copyTextToClipboard(address);

    // Inside the window's top-level component, so it works in any host window.
    auto* parent = control.getTopLevelComponent();
    const auto area = parent == &control ? control.getScreenBounds()
                                         : parent->getLocalArea(&control, control.getLocalBounds());
    auto note = std::make_unique<AddressNote>(address);
    auto& field = note->getField();
    auto& box =
        juce::CallOutBox::launchAsynchronously(std::move(note), area, parent == &control ? nullptr : parent);
    lastShown() = &box;
    // The address is selected and takes the keyboard, ready to be copied.
    if (field.isShowing())
        field.grabKeyboardFocus();
    return &box;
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
