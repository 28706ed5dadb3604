/*
 * Draws one band's tab row: a selection mark, the band name as a clickable button, and round
 * bypass and solo buttons at the right. `appearance` derives everything shown from the tab state,
 * the plug-in state, the band and the name's hover state. All three sources' announcements
 * schedule an async `refresh`. `refresh` compares the result with what is shown and repaints only
 * on a difference. `update` applies an appearance to the buttons' styles and enabled states, and
 * the static `layout` places every part for the given width and name width.
 */
#include "UI_Multiband/Sources/View/Tab.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Styles/CharButtonStyle.h"
#include "QuarnUI/Sources/Theme/QuarnLookAndFeel.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"

namespace UI_Multiband
{

namespace
{

// Room around a round button's frame for its glow.
constexpr int buttonMargin = 14;

// Band-coloured character button style, in its filled or outline variant.
QuarnUI::CharButtonStyle charStyle(TabState::Tab band, bool filled)
{
    return QuarnUI::CharButtonStyle(Tab::bandColor(band), QuarnUI::Color::lightGray(), QuarnUI::Color::gray(),
                                    filled);
}

} // namespace

Tab::Layout Tab::layout(float width, float nameWidth)
{
    const auto contentTop = padding;
    // The mark and the name are centred vertically on the round buttons' centre line.
    const auto centreY = contentTop + charButtonHeight / 2.0f;
    Layout result;
    result.mark = {padding, centreY - markSize / 2.0f, markSize, markSize};
    // The name starts after the mark, then a gap, another mark-sized slot and a second gap.
    const auto nameX = padding + markSize + spacing + markSize + spacing;
    const auto nameHeight = std::ceil(nameFont(false).getHeight());
    result.name = {nameX, centreY - nameHeight / 2.0f, nameWidth, nameHeight};
    // Solo is right-aligned inside the padding, and bypass sits one button width plus spacing to
    // its left.
    result.solo = {width - padding - charButtonWidth, contentTop, charButtonWidth, charButtonHeight};
    result.bypass = result.solo.translated(-(charButtonWidth + spacing), 0.0f);
    return result;
}

Tab::Appearance Tab::appearance(const TabState& tabState, const UI_Shared::ObservablePluginState& state,
                                const SoloServiceBand& band, bool hover)
{
    Appearance result;
    // A tab is selected when the window's current tab is its band.
    result.isSelected = tabState.current() == band.name();
    result.nameHighlighted = hover || result.isSelected;
    // While bands are linked, no name can be clicked.
    result.nameEnabled = !state.linkBands();
    // Filled only at exactly 1.0 normalised, so an in-between value shows as off.
    result.bypassFilled = band.bandBypass()->normalizedValue() == 1.0f;
    result.bypassEnabled = !band.disableBypass();
    result.soloFilled = band.isSolo();
    return result;
}

QuarnUI::Color Tab::bandColor(TabState::Tab band)
{
    switch (band)
    {
    case TabState::Tab::low:
        return QuarnUI::Color::fromHex("FF453A");
    case TabState::Tab::mid:
        return QuarnUI::Color::fromHex("0A84FF");
    case TabState::Tab::high:
        return QuarnUI::Color::fromHex("30D158");
    }
    KELVANE_PRECONDITION(false, "a band is low, mid or high");
}

juce::Font Tab::nameFont(bool highlighted)
{
    using Weight = QuarnUI::QuarnLookAndFeel::Weight;
    // Highlighted names are semibold, others regular.
    return QuarnUI::QuarnLookAndFeel::bodyFont(highlighted ? Weight::semibold : Weight::regular);
}

Tab::NameButton::NameButton(Tab& owner) : QuarnUI::PrimaryButtonOnly<juce::Button>("name"), tab(owner) {}

void Tab::NameButton::paintButton(juce::Graphics& g, bool, bool)
{
    // Colour and weight come from the tab's appearance, not the button's own state, so a selected
    // tab's name stays lit without hover.
    const auto highlighted = tab.shown.nameHighlighted;
    g.setColour(highlighted ? QuarnUI::Color::white() : QuarnUI::Color::gray());
    g.setFont(nameFont(highlighted));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centredLeft, false);
}

void Tab::NameButton::buttonStateChanged()
{
    // Hovering counts while the pointer is over the name, pressed or not.
    const auto over = getState() != buttonNormal;
    // Only a change of hover re-evaluates the tab, so repeated state changes while over the name
    // do nothing.
    if (over != tab.hover)
    {
        tab.hover = over;
        tab.refresh();
    }
}

// Mid styles are placeholders; the `update` in `setProps` gives both buttons the real band's
// colour.
Tab::Tab(Props initialProps)
    : bypass("B", charStyle(TabState::Tab::mid, false)), solo("S", charStyle(TabState::Tab::mid, false))
{
    for (juce::Button* button : {static_cast<juce::Button*>(&name), static_cast<juce::Button*>(&bypass),
                                 static_cast<juce::Button*>(&solo)})
    {
        button->setMouseCursor(juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible(*button);
    }
    // Selects this band in the window; the button is disabled while bands are linked.
    name.onClick = [this] { props.tabState->setCurrent(props.band->name()); };
    bypass.onClick = [this] { props.band->toggleBypass(); };
    solo.onClick = [this] { props.band->toggleSolo(); };
    setProps(std::move(initialProps));
}

Tab::~Tab()
{
    cancelPendingUpdate();
}

void Tab::setProps(Props newProps)
{
    KELVANE_PRECONDITION(newProps.tabState != nullptr, "a tab needs the window's tab state");
    KELVANE_PRECONDITION(newProps.state != nullptr, "a tab needs the plug-in state");
    KELVANE_PRECONDITION(newProps.band != nullptr, "a tab needs its band");
    props = std::move(newProps);
    // The name text can change with the band, which is why `resized` runs below.
    name.setButtonText(TabState::rawValue(props.band->name()));
    // Replaces all three subscriptions, so the previous band and states no longer trigger updates.
    observe();
    // Applied unconditionally, unlike `refresh`, so a new band always gets its colours.
    update(appearance(*props.tabState, *props.state, *props.band, hover));
    resized();
}

void Tab::observe()
{
    // Announcements may come before the change they announce: evaluate on the next message.
    auto later = [this] { triggerAsyncUpdate(); };
    // Each assignment drops the subscription held before it.
    bandSubscription = props.band->objectWillChange.sink(later);
    tabStateSubscription = props.tabState->objectWillChange.sink(later);
    stateSubscription = props.state->objectWillChange.sink(later);
}

void Tab::handleAsyncUpdate()
{
    refresh();
}

void Tab::refresh()
{
    // Announcements come for changes elsewhere too (another band's mute, the
    // plug-in state): what shows no change paints nothing, so the band card
    // kept as a picture is not drawn again for it.
    const auto next = appearance(*props.tabState, *props.state, *props.band, hover);
    // A different band with an equal appearance still needs `update`, since the button colours
    // depend on the band.
    if (next == shown && shownBand == props.band->name())
        return;
    update(next);
}

void Tab::update(Appearance next)
{
    shown = next;
    shownBand = props.band->name();
    const auto band = props.band->name();
    name.setEnabled(shown.nameEnabled);
    bypass.setStyle(charStyle(band, shown.bypassFilled));
    bypass.setEnabled(shown.bypassEnabled);
    solo.setStyle(charStyle(band, shown.soloFilled));
    // The name paints from `shown`, and its button state may not have changed, so it is repainted
    // explicitly.
    name.repaint();
    repaint();
}

float Tab::nameWidth() const
{
    // Wide enough for either weight, so the name does not move when it lights up.
    return std::ceil(nameFont(true).getStringWidthFloat(name.getButtonText()));
}

void Tab::resized()
{
    const auto parts = layout(static_cast<float>(getWidth()), nameWidth());
    name.setBounds(parts.name.getSmallestIntegerContainer());
    // The layout rectangles are the buttons' frames. The bounds add 14 pixels on each side so the
    // glow is not clipped.
    bypass.setBounds(parts.bypass.getSmallestIntegerContainer().expanded(buttonMargin));
    solo.setBounds(parts.solo.getSmallestIntegerContainer().expanded(buttonMargin));
}

void Tab::paint(juce::Graphics& g)
{
    // Only the selected tab draws its mark.
    if (!shown.isSelected)
        return;
    const auto mark = layout(static_cast<float>(getWidth()), nameWidth()).mark;
    const auto colour = QuarnUI::Color::quarnPrimaryLight();
    // The mark glows in its own colour, with a radius of 10 and no offset.
    QuarnUI::ViewEffect({QuarnUI::Shadow{colour, 10.0, {0.0, 0.0}}})
        .paint(g, mark.getSmallestIntegerContainer(),
               [&](juce::Graphics& content)
               {
                   content.setColour(colour);
                   content.fillRoundedRectangle(mark, 2.0f);
               });
}

} // namespace UI_Multiband
