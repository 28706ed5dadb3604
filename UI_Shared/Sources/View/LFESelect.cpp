/*
 * Keeps a row of toggle buttons in step with an observable channel list. Every change the list
 * announces calls rebuild, which reuses the existing buttons, adds or drops buttons only at the
 * end, and copies each toggle's label, state and enabled flag from toggles(). A click writes that
 * channel's LFE flag through setIsLFE, which also prints the list's description on the output
 * stream. layoutRow sizes each button to its label. It then either centres the row inside the
 * viewport or widens it so that it scrolls sideways.
 */
#include "UI_Shared/Sources/View/LFESelect.h"

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Utils/ScrollIndicators.h"

namespace UI_Shared
{
namespace
{

constexpr int padding = 8;
constexpr int spacing = 8;
constexpr int toggleHeight = 22;

} // namespace

std::vector<LFESelect::Toggle> LFESelect::toggles(const ObservableChannelList& list)
{
    std::vector<Toggle> result;
    // Labels are one-based: index 0 reads "ch 1".
    for (QuarnBasics::Int i = 0; i < list.count(); ++i)
        result.push_back({"ch " + juce::String(i + 1), list.channel(i)->isLFE(), list.canChangeIsLFE(i)});
    return result;
}

bool LFESelect::setIsLFE(ObservableChannelList& list, QuarnBasics::Int index, bool isLFE, std::ostream& out)
{
    // A button's index is fixed when it is created, so after the list shrinks a click can name a
    // channel that is gone.
    if (index < 0 || index >= list.count())
        return false;
    list.channel(index)->setIsLFE(isLFE);
    // Line breaks in the description become two spaces, so each change prints as a single line.
    out << list.description().replaceCharacters("\r\n", "  ") << std::endl;
    return true;
}

LFESelect::LFESelect(Props initialProps)
{
    // The row takes the pointer all over, so the wheel scrolls it wherever the
    // pointer rests on it (a toggle hands the wheel on to the row).
    QuarnUI::showScrollIndicators(viewport, false, true);
    // The viewport does not own the row; the row is a member.
    viewport.setViewedComponent(&row, false);
    addAndMakeVisible(viewport);
    setProps(std::move(initialProps));
}

LFESelect::~LFESelect()
{
    // The subscription is cancelled first, so no list change can rebuild during destruction. The
    // row is detached because it is destroyed before the viewport.
    subscription.cancel();
    viewport.setViewedComponent(nullptr, false);
}

void LFESelect::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.mainBus != nullptr, "the LFE row needs the channel list");
    props = std::move(newProps);
    // The rebuild runs at once as well, so the row shows the new list without waiting for a
    // change.
    subscription = props.mainBus->objectWillChange.sink([this] { rebuild(); });
    rebuild();
}

void LFESelect::setToggleTooltip(const juce::String& text)
{
    toggleTooltip = text;
    row.setTooltip(text);
    for (auto& button : buttons)
        button->setTooltip(text);
}

int LFESelect::idealHeight() const
{
    return toggleHeight + 2 * padding;
}

void LFESelect::rebuild()
{
    const auto wanted = toggles(*props.mainBus);
    // Buttons are removed from the end only, so every kept button's captured index still equals
    // its position.
    while (buttons.size() > wanted.size())
        buttons.pop_back();
    while (buttons.size() < wanted.size())
    {
        const auto index = static_cast<QuarnBasics::Int>(buttons.size());
        std::unique_ptr<juce::ToggleButton> button =
            std::make_unique<QuarnUI::PrimaryButtonOnly<juce::ToggleButton>>();
        button->setColour(juce::ToggleButton::textColourId, juce::Colours::white);
        button->setColour(juce::ToggleButton::tickColourId, juce::Colours::white);
        button->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        button->setClickingTogglesState(true);
        auto* raw = button.get();
        button->onClick = [this, raw, index]
        {
            // If the index is no longer in the list, the button is unchecked silently.
            if (!setIsLFE(*props.mainBus, index, raw->getToggleState(), *output))
                raw->setToggleState(false, juce::dontSendNotification);
        };
        row.addAndMakeVisible(*button);
        buttons.push_back(std::move(button));
    }
    for (size_t i = 0; i < wanted.size(); ++i)
    {
        auto& button = *buttons[i];
        button.setButtonText(wanted[i].label);
        // The state is applied without notification, so showing the list's state is not reported
        // as a change.
        button.setToggleState(wanted[i].isOn, juce::dontSendNotification);
        button.setEnabled(wanted[i].isEnabled);
        button.setTooltip(toggleTooltip);
    }
    layoutRow();
}

void LFESelect::layoutRow()
{
    int x = padding;
    for (auto& button : buttons)
    {
        // The width is the label's width in a 15-point font, rounded up, plus the toggle height
        // plus 8: a label measuring 24.3 gives 25 + 22 + 8 = 55.
        const auto width =
            juce::roundToInt(std::ceil(juce::Font(15.0f).getStringWidthFloat(button->getButtonText()))) +
            toggleHeight + 8;
        button->setBounds(x, padding, width, toggleHeight);
        x += width + spacing;
    }
    // With two 55-point buttons, x ends at 134, so the content is 134 - 8 + 8 = 134 wide.
    const auto contentWidth = x - spacing + padding;
    // Centred while the row fits; scrolled sideways once it does not, the scroll
    // indicator then taking the bottom of the padding.
    const auto scrolls = contentWidth > getWidth();
    const auto rowWidth = std::max(contentWidth, getWidth());
    // While scrolling, the row leaves room for the scroll bar, but it is never lower than one
    // toggle.
    const auto rowHeight =
        std::max(toggleHeight, getHeight() - (scrolls ? viewport.getScrollBarThickness() : 0));
    // In a 200-point view the 134-point content gets an offset of (200 - 134) / 2 = 33; when the
    // row scrolls the offset is 0.
    const auto offset = (rowWidth - contentWidth) / 2;
    for (auto& button : buttons)
        button->setTopLeftPosition(button->getX() + offset, (rowHeight - toggleHeight) / 2);
    row.setSize(rowWidth, rowHeight);
}

void LFESelect::resized()
{
    viewport.setBounds(getLocalBounds());
    layoutRow();
}

} // namespace UI_Shared
