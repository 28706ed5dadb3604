#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"
#include "QuarnUI/Sources/Styles/ButtonLook.h"
#include "UI_Multiband/Sources/Services/SoloService.h"
#include "UI_Multiband/Sources/View/Tab.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace UI_Multiband
{

// The column of band tabs beside the band's panels: High at the top, Low at the
// bottom as the frequencies lie, each under a divider, and the "Link Bands"
// switch below. While bands are linked the Mid band is selected and the names
// cannot be clicked. Message thread only.
class ParameterPanelTabsView : public juce::Component
{
public:
    struct Props
    {
        std::shared_ptr<TabState> tabState;
        std::shared_ptr<UI_Shared::ObservablePluginState> state;
        std::shared_ptr<SoloService> service;
    };

    // The "Link Bands" switch: the link icon and the text in a capsule outline.
    class LinkBandsButton : public QuarnUI::PrimaryButtonOnly<juce::Button>
    {
    public:
        LinkBandsButton();

        void setLinked(bool linked);
        bool isLinked() const noexcept { return linked; }
        QuarnUI::AnyButtonStyle style() const;
        // The look for a press state, its frame widened for the icon.
        QuarnUI::ButtonLook look(bool pressed) const;
        juce::Rectangle<int> idealSize() const;

        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        bool hitTest(int x, int y) override;

        static constexpr float iconWidth = 24.0f;
        static constexpr float iconHeight = 20.0f;
        static constexpr float iconSpacing = 8.0f;

    private:
        juce::Point<float> origin() const;
        bool linked = false;
    };

    struct Layout
    {
        std::array<juce::Rectangle<int>, 3> tabs; // High, Mid, Low from the top
        std::array<juce::Rectangle<int>, 3> dividers;
        juce::Rectangle<int> linkBands;
        int height = 0; // of the whole column
    };

    static constexpr int width = 250;
    static constexpr int spacing = 8; // the layout's default between stacked views
    static constexpr int gapAboveLinkBands = 25;

    // The column from the top, `linkBandsSize` being the switch's size.
    static Layout layout(juce::Rectangle<int> linkBandsSize);

    explicit ParameterPanelTabsView(Props props);
    ~ParameterPanelTabsView() override;

    void setProps(Props props);

    // The tab of a band, and the switch.
    Tab& tab(TabState::Tab band);
    LinkBandsButton& linkBandsButton() noexcept { return linkBands; }
    int idealHeight() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Tab::Props tabProps(TabState::Tab band) const;
    void refreshLinkBands();

    Props props;
    std::array<std::unique_ptr<Tab>, 3> tabs; // High, Mid, Low
    LinkBandsButton linkBands;
    QuarnBasics::AnyCancellable stateChanges;
    QuarnBasics::AnyCancellable linkRule;
};

} // namespace UI_Multiband
