/*
 * Lays out and paints the lower-row card that holds the band tabs and the selected band's panel
 * list. Tab-state announcements are deferred to the next message, where refresh renews the tabs'
 * props and, when the band differs, rebuilds the list. resized then centres the tabs and the list
 * as one row inside the card, and paint draws the card inside the shadow margin.
 */
#include "UI_Multiband/Sources/View/ParameterPanelContainer.h"

#include "Platform/Precondition.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "QuarnUI/Sources/Theme/Styles.h"
#include "QuarnUI/Sources/Theme/ViewEffect.h"
#include "UI_Multiband/Sources/Constants/Layout.h"

namespace UI_Multiband
{

int ParameterPanelContainer::margin()
{
    return QuarnUI::bump().margin();
}

juce::Rectangle<int> ParameterPanelContainer::boundsForCard(juce::Rectangle<int> card)
{
    // The card's height is forced to LOWER_PANEL_HEIGHT around its centre and then grown by the
    // margin on each side, which cardBounds reverses.
    return card.withSizeKeepingCentre(card.getWidth(), static_cast<int>(LOWER_PANEL_HEIGHT))
        .expanded(margin());
}

ParameterPanelContainer::ParameterPanelContainer(Props initialProps) : props(std::move(initialProps))
{
    KELVANE_PRECONDITION(props.processor != nullptr, "the panel card needs the Multiband processor");
    KELVANE_PRECONDITION(props.tabState != nullptr, "the panel card needs the window's tab state");
    KELVANE_PRECONDITION(props.state != nullptr, "the panel card needs the plug-in state");
    // The selection is announced before it changes: evaluate on the next message.
    tabStateSubscription = props.tabState->objectWillChange.sink([this] { triggerAsyncUpdate(); });
    refresh();
}

ParameterPanelContainer::~ParameterPanelContainer()
{
    // Cancelled first so that handleAsyncUpdate cannot run refresh while the object is being
    // destroyed.
    cancelPendingUpdate();
    tabStateSubscription.cancel();
}

void ParameterPanelContainer::handleAsyncUpdate()
{
    refresh();
}

void ParameterPanelContainer::refresh()
{
    // A new solo service is made on every refresh, even when the band has not changed.
    ParameterPanelTabsView::Props tabsProps{props.tabState, props.state,
                                            std::make_shared<SoloService>(props.processor)};
    if (tabs == nullptr)
    {
        tabs = std::make_unique<ParameterPanelTabsView>(std::move(tabsProps));
        addAndMakeVisible(*tabs);
    }
    else
    {
        tabs->setProps(std::move(tabsProps));
    }

    // Each band is a branch of its own: another band replaces the list.
    const auto selected = props.tabState->current();
    // The null check covers the first call, when band still holds its mid default. Without it, an
    // initial selection of mid would leave no list.
    if (list == nullptr || selected != band)
    {
        band = selected;
        // The old list is destroyed before the new one is made, so two lists over different band
        // groups never exist together.
        list.reset();
        list = std::make_unique<ParameterPanelList>(
            ParameterPanelList::Props{BandParameterGroup::make(*props.processor, band)});
        addAndMakeVisible(*list);
    }
    resized();
}

juce::Rectangle<int> ParameterPanelContainer::cardBounds() const
{
    return getLocalBounds().reduced(margin()).withSizeKeepingCentre(getWidth() - 2 * margin(),
                                                                    static_cast<int>(LOWER_PANEL_HEIGHT));
}

void ParameterPanelContainer::resized()
{
    if (tabs == nullptr || list == nullptr)
        return;
    // One row, centred: the tabs, then the list.
    const auto card = cardBounds();
    const auto listSize = list->idealSize();
    const auto rowWidth = ParameterPanelTabsView::width + spacing + listSize.getWidth();
    // For example, a list 300 wide gives a row of the tabs' width + 10 + 300, centred in the card.
    // The list is then centred in what remains after the tabs and the spacing.
    auto row = card.withSizeKeepingCentre(rowWidth, card.getHeight());
    tabs->setBounds(row.removeFromLeft(ParameterPanelTabsView::width));
    row.removeFromLeft(spacing);
    list->setBounds(row.withSizeKeepingCentre(listSize.getWidth(), card.getHeight()));
}

void ParameterPanelContainer::paint(juce::Graphics& g)
{
    const auto card = cardBounds();
    const auto radius = static_cast<float>(QuarnUI::Styles::cornerRaidus);
    QuarnUI::bump().paint(g, card,
                          [&](juce::Graphics& content)
                          {
                              content.setColour(QuarnUI::Color::background());
                              content.fillRoundedRectangle(card.toFloat(), radius);
                          });
}

} // namespace UI_Multiband
