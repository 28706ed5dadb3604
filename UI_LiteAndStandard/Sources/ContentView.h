#pragma once

#include "Platform/Router/Navigator.h"
#include "UI_LiteAndStandard/Sources/Constants.h"
#include "UI_LiteAndStandard/Sources/PluginProcessorWrapper.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace UI_Shared
{
class HeaderLogo;
class LightGradient;
class ModalsContainer;
} // namespace UI_Shared

namespace UI_LiteAndStandard
{

class ParameterPanelList;
namespace SoundFieldVisualizer
{
class Container;
}

// The Lite/Standard window: the header (lettering, edition, icon buttons) above
// the parameter panels and the sound field, a faint gradient that never takes a
// click, and the modal pages on top. Margins are fractions of the window.
class ContentView : public juce::Component
{
public:
    // What the entry view supplies to every view below it; none owned here.
    struct Environment
    {
        PluginProcessorWrapper* processor = nullptr;
        UI_Shared::ObservablePluginState* state = nullptr;
        Router::Navigator* navigator = nullptr;
    };

    static constexpr float headerHeight = 25.0f;
    static constexpr float panelListWidth = 200.0f;
    static constexpr float soundFieldMinimumWidth = 250.0f;
    static constexpr float iconSize = 20.0f;
    static constexpr float iconSpacing = 25.0f;

    // The address of the quick-start page on the documentation site of this build.
    static juce::String documentationAddress();

    // One icon button of the header.
    struct HeaderButton
    {
        juce::String symbol;
        juce::String helpText;
    };
    // The buttons the header shows for an edition number (1 is Standard).
    static std::vector<HeaderButton> headerButtons(juce::int64 edition);

    struct Layout
    {
        juce::Rectangle<float> header;
        juce::Rectangle<float> panelList;
        juce::Rectangle<float> soundField;
        std::vector<juce::Rectangle<float>> buttons;
    };
    // Where everything sits in a window of the given size.
    static Layout layout(float width, float height, size_t numberOfButtons);

    explicit ContentView(Environment environment);
    ~ContentView() override;

    UI_Shared::ModalsContainer& modals() noexcept { return *modalsContainer; }
    UI_Shared::HeaderLogo& headerLogo() noexcept { return *logo; }
    ParameterPanelList& panelList() noexcept { return *panels; }
    SoundFieldVisualizer::Container& soundField() noexcept { return *soundFieldCard; }
    const std::vector<std::unique_ptr<juce::Button>>& iconButtons() const noexcept { return buttons; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void evaluate();

    Environment environment;
    std::unique_ptr<UI_Shared::HeaderLogo> logo;
    std::vector<std::unique_ptr<juce::Button>> buttons;
    std::unique_ptr<ParameterPanelList> panels;
    std::unique_ptr<SoundFieldVisualizer::Container> soundFieldCard;
    std::unique_ptr<UI_Shared::LightGradient> gradient;
    std::unique_ptr<UI_Shared::ModalsContainer> modalsContainer;
    QuarnBasics::AnyCancellable stateSubscription;
};

} // namespace UI_LiteAndStandard
