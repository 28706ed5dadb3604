/*
 * Drives a button that shows the selected choice and opens a pop-up menu of all choices when
 * clicked. setSelectedIndex keeps the selection and the button text in step. clicked builds the
 * menu through makeMenu, then applies the picked entry later, from the menu's callback, and
 * reports it through onChange. Painting and the ideal size both come from the style's body look
 * for the current text and enabled state.
 */
#include "QuarnUI/Sources/Styles/StyledMenu.h"

namespace QuarnUI
{

// An empty list leaves the text empty while the selection stays 0, an index that setSelectedIndex
// would reject.
StyledMenu::StyledMenu(juce::StringArray c, CustomMenuStyle s)
    : PrimaryButtonOnly<juce::Button>(c.isEmpty() ? juce::String() : c[0]), choices(std::move(c)), style(s)
{
}

void StyledMenu::setSelectedIndex(int index)
{
    // Out-of-range indices and the current index are ignored, so nothing repaints for no change;
    // this never calls onChange, only a menu pick does.
    if (!juce::isPositiveAndBelow(index, choices.size()) || index == selected)
        return;
    selected = index;
    setButtonText(choices[index]);
    repaint();
}

MenuLook StyledMenu::currentLook() const
{
    return style.makeBody({getButtonText(), isEnabled()});
}

juce::Rectangle<int> StyledMenu::getIdealSize() const
{
    // The frame's smallest enclosing whole-pixel rectangle, moved to 0,0: a 40.5 by 20 frame at
    // 0,0 gives 41 by 20.
    return currentLook().frame.getSmallestIntegerContainer().withZeroOrigin();
}

void StyledMenu::paintButton(juce::Graphics& g, bool, bool)
{
    const auto look = currentLook();
    const auto bounds = getLocalBounds().toFloat();
    // The frame is centred, so any width beyond the ideal splits evenly: 100-wide bounds with a
    // 60-wide frame draw from x 20.
    look.paint(g, getButtonText(),
               {bounds.getCentreX() - static_cast<float>(look.frame.getWidth()) / 2.0f,
                bounds.getCentreY() - static_cast<float>(look.frame.getHeight()) / 2.0f});
}

juce::PopupMenu StyledMenu::makeMenu()
{
    juce::PopupMenu menu;
    // Item ids are the index plus one, because the pop-up menu reports 0 for a dismissed menu; the
    // current choice is ticked.
    for (int i = 0; i < choices.size(); ++i)
        menu.addItem(i + 1, choices[i], true, i == selected);
    pickWithPrimaryButtonOnly(menu);
    return menu;
}

void StyledMenu::clicked()
{
    // The menu is shown asynchronously, so this component may be deleted before the callback runs;
    // the SafePointer is null then and the pick is dropped.
    juce::Component::SafePointer<StyledMenu> safe(this);
    makeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this),
                             [safe](int result)
                             {
                                 if (safe == nullptr || result <= 0)
                                     return;
                                 const auto index = result - 1;
                                 if (index == safe->selected)
                                     return;
                                 // The selection is updated before onChange, so the handler
                                 // already reads the new index through getSelectedIndex.
                                 safe->setSelectedIndex(index);
                                 if (safe->onChange)
                                     safe->onChange(index);
                             });
}

} // namespace QuarnUI
