/*
 * Shows a parameter's value text on a dark menu button inside a fixed-size panel frame. A click on
 * an enabled panel builds a fresh pop-up from `props.values` and shows it without blocking.
 * Picking an entry passes that entry's text to `props.onClick`. `setProps` swaps the props, and
 * `update` relabels the button and lays it out again.
 */
#include "QuarnUI/Sources/Components/ParameterPanels/ChoiceParameterPanelView.h"

#include "QuarnUI/Sources/Modifiers/Cursor.h"
#include "QuarnUI/Sources/Styles/CustomPlainButtonStyle.h"
#include "QuarnUI/Sources/Styles/GlowingRoundedButtonStyle.h"
#include "QuarnUI/Sources/Theme/Gradient.h"

namespace QuarnUI
{

// The menu's look with our own pop-up: the label is the parameter's value text
// verbatim (which need not be one of the entries), and choosing the entry already
// shown is reported like any other.
class ChoiceParameterPanelView::MenuButton : public StyledMenu
{
public:
    explicit MenuButton(ChoiceParameterPanelView& owner)
        : StyledMenu({}, CustomMenuStyle(Color::glowColor())), panel(owner)
    {
    }

    // Every click goes to the panel, which builds the pop-up from its current props.
    void clicked() override { panel.showMenu(); }

private:
    ChoiceParameterPanelView& panel;
};

ChoiceParameterPanelView::ChoiceParameterPanelView(Props initialProps)
    : props(std::move(initialProps)),
      rounded(GlowingRoundedButtonStyle(
          LinearGradient{Gradient::primaryGradient(), UnitPoint::leading(), UnitPoint::trailing()},
          Color::glowColor(), 10.0, std::numeric_limits<double>::infinity())),
      plain(CustomPlainButtonStyle()), darkLookAndFeel(QuarnTheme::defaultValue(), ColorScheme::dark),
      menuButton(std::make_unique<MenuButton>(*this)),
      layout({props.name, props.description, props.width, std::nullopt}, valueView, content, background)
{
    background.setInterceptsMouseClicks(false, false);
    content.setInterceptsMouseClicks(false, false);
    // The menu and its pop-up are dark whatever surrounds them.
    menuButton->setLookAndFeel(&darkLookAndFeel);
    QuarnUI::cursor(*menuButton, juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible(layout);
    addAndMakeVisible(*menuButton);
    setSize(juce::roundToInt(layout.panelWidth()), juce::roundToInt(ParameterPanelLayout::height));
    update();
}

ChoiceParameterPanelView::~ChoiceParameterPanelView()
{
    // Detaches the look-and-feel here, so the button holds no pointer to `darkLookAndFeel` while
    // the members are destroyed.
    menuButton->setLookAndFeel(nullptr);
}

StyledMenu& ChoiceParameterPanelView::getMenuButton() noexcept
{
    return *menuButton;
}

void ChoiceParameterPanelView::setProps(Props newProps)
{
    props = std::move(newProps);
    update();
}

juce::PopupMenu ChoiceParameterPanelView::makeMenu()
{
    juce::PopupMenu menu;
    // The pop-up gets the same dark look as the button.
    menu.setLookAndFeel(&darkLookAndFeel);
    for (const auto& text : props.values)
    {
        juce::PopupMenu::Item item(text);
        // Ticks only entries equal to `selected`. A value text matching no entry ticks none, and
        // duplicate texts are all ticked.
        item.setTicked(text == props.selected);
        // The entry reports its own text, whatever this view shows by then.
        item.setAction(
            [safe = juce::Component::SafePointer<ChoiceParameterPanelView>(this), text]
            {
                // The menu outlives this call, so the panel may be gone when an entry is picked;
                // then nothing is reported.
                if (safe != nullptr && safe->props.onClick)
                    safe->props.onClick(text);
            });
        menu.addItem(std::move(item));
    }
    pickWithPrimaryButtonOnly(menu);
    return menu;
}

void ChoiceParameterPanelView::showMenu()
{
    // A disabled panel opens no pop-up.
    if (!isEnabled())
        return;
    // The pop-up is placed at the button, and this returns before anything is picked.
    makeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(menuButton.get()));
}

void ChoiceParameterPanelView::update()
{
    layout.setProps({props.name, props.description, props.width, std::nullopt});
    menuButton->setButtonText(props.selected);
    resized();
    repaint();
}

void ChoiceParameterPanelView::resized()
{
    layout.setBounds(getLocalBounds().withSizeKeepingCentre(juce::roundToInt(layout.panelWidth()),
                                                            juce::roundToInt(ParameterPanelLayout::height)));
    const auto ideal = menuButton->getIdealSize();
    // The content height must be set before the content bounds are read below, since the layout
    // sizes the content area from it.
    layout.setContentHeight(ideal.getHeight());
    // Converts from the layout's coordinates, because the button is the panel's child and not the
    // layout's.
    const auto area = getLocalArea(&layout, content.getBounds());
    menuButton->setBounds(ideal.withPosition(area.getPosition()));
}

} // namespace QuarnUI
