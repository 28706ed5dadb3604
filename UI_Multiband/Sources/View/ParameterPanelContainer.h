#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/ParameterPanelList.h"
#include "UI_Multiband/Sources/View/ParameterPanelTabsView.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband
{

// The left card of the main page's lower row: the band tabs beside the panels of
// the selected band, on a rounded card LOWER_PANEL_HEIGHT high that is lifted by
// two shadows. The component is larger than the card by the shadows' margin on
// every side; the card is centred in it. Each time the selected band changes it
// is evaluated again: a new solo service for the tabs and, for another band, a
// new panel list over a new band group. Message thread only.
class ParameterPanelContainer : public juce::Component, private juce::AsyncUpdater
{
public:
    struct Props
    {
        std::shared_ptr<PluginProcessorWrapper> processor;
        std::shared_ptr<TabState> tabState;
        std::shared_ptr<UI_Shared::ObservablePluginState> state;
    };

    static constexpr int spacing = 10;

    // Room for the shadows around the card.
    static int margin();
    // The bounds to give the container so that its card gets `cardBounds` (its
    // height is always LOWER_PANEL_HEIGHT, centred on the bounds' centre).
    static juce::Rectangle<int> boundsForCard(juce::Rectangle<int> cardBounds);

    explicit ParameterPanelContainer(Props props);
    ~ParameterPanelContainer() override;

    // The card inside the component, and the stack's two children.
    juce::Rectangle<int> cardBounds() const;
    ParameterPanelTabsView& tabsView() noexcept { return *tabs; }
    ParameterPanelList& panelList() noexcept { return *list; }
    TabState::Tab shownBand() const noexcept { return band; }

    // Evaluates the card again now (otherwise it happens on the next message).
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void handleAsyncUpdate() override;

    Props props;
    TabState::Tab band = TabState::Tab::mid;
    std::unique_ptr<ParameterPanelTabsView> tabs;
    std::unique_ptr<ParameterPanelList> list;
    QuarnBasics::AnyCancellable tabStateSubscription;
};

} // namespace UI_Multiband
