#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/Theme/Color.h"
#include "UI_Multiband/Sources/Services/SoloServiceBand.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace UI_Multiband
{

// One band's tab: the selection mark, the band's name (a click selects the band,
// except while bands are linked), and the band's bypass "B" and solo "S" buttons.
// It reads everything from its models and is evaluated again after each of their
// announcements. Message thread only.
class Tab : public juce::Component, private juce::AsyncUpdater
{
public:
    struct Props
    {
        std::shared_ptr<TabState> tabState;
        std::shared_ptr<UI_Shared::ObservablePluginState> state;
        std::shared_ptr<SoloServiceBand> band;
    };

    // What the tab shows for its models as they are now.
    struct Appearance
    {
        bool isSelected = false;
        bool nameHighlighted = false; // white and semibold, else gray and regular
        bool nameEnabled = true;
        bool bypassFilled = false;
        bool bypassEnabled = true;
        bool soloFilled = false;

        friend bool operator==(const Appearance&, const Appearance&) = default;
    };

    // Where the parts lie in a tab of the given width, its name `nameWidth` wide.
    struct Layout
    {
        juce::Rectangle<float> mark;
        juce::Rectangle<float> name;
        juce::Rectangle<float> bypass; // the button's frame, without its glow
        juce::Rectangle<float> solo;
    };

    static constexpr float padding = 15.0f;
    static constexpr float spacing = 4.0f;
    static constexpr float markSize = 15.0f;
    static constexpr float charButtonWidth = 50.0f;  // a 20-point label, 15 points each side
    static constexpr float charButtonHeight = 34.0f; // a 20-point label, 7 points above and below
    static constexpr int height = 64;                // the buttons and the padding

    static Layout layout(float width, float nameWidth);
    static Appearance appearance(const TabState& tabState, const UI_Shared::ObservablePluginState& state,
                                 const SoloServiceBand& band, bool hover);

    // Low red, Mid blue, High green (the platform's colours on a dark window).
    static QuarnUI::Color bandColor(TabState::Tab band);
    static juce::Font nameFont(bool highlighted);

    explicit Tab(Props props);
    ~Tab() override;

    void setProps(Props props);
    const Props& getProps() const noexcept { return props; }

    Appearance currentAppearance() const { return shown; }
    bool isHovering() const noexcept { return hover; }

    juce::Button& nameButton() noexcept { return name; }
    QuarnUI::StyledButton& bypassButton() noexcept { return bypass; }
    QuarnUI::StyledButton& soloButton() noexcept { return solo; }

    // Evaluates the tab again now (otherwise it happens on the next message).
    void refresh();

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    class NameButton : public QuarnUI::PrimaryButtonOnly<juce::Button>
    {
    public:
        explicit NameButton(Tab& owner);
        void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
        void buttonStateChanged() override;

    private:
        Tab& tab;
    };

    void handleAsyncUpdate() override;
    void observe();
    // Shows the appearance, whatever was shown before.
    void update(Appearance next);
    float nameWidth() const;

    Props props;
    bool hover = false;
    Appearance shown;
    std::optional<TabState::Tab> shownBand;
    NameButton name{*this};
    QuarnUI::StyledButton bypass;
    QuarnUI::StyledButton solo;
    QuarnBasics::AnyCancellable bandSubscription;
    QuarnBasics::AnyCancellable tabStateSubscription;
    QuarnBasics::AnyCancellable stateSubscription;
};

} // namespace UI_Multiband
