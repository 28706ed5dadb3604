#pragma once

#include "Platform/Router/Navigator.h"
#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservablePluginState.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace UI_Shared
{
class HeaderIconButton;
class HeaderLogo;
class LightGradient;
class ModalsContainer;
} // namespace UI_Shared

namespace UI_Multiband
{

class SpectrumAnalyzerView;
class ParameterPanelContainer;
class ParameterGroupEditorContainer;
class VisualizerContainer;

// The Multiband window: a header (lettering with the edition, four icon buttons)
// above either the main page (live spectrum over the band panels and the
// visualiser card) or the list of every parameter; a faint light over all that
// never takes a click, and the about and settings pages on top. The page shown is
// this view's own state; the hidden page does not exist. Message thread only.
class ContentView : public juce::Component
{
public:
    // What the entry view supplies to every view below it; none owned here.
    struct Environment
    {
        std::shared_ptr<PluginProcessorWrapper> processor;
        std::shared_ptr<UI_Shared::ObservablePluginState> state;
        Router::Navigator* navigator = nullptr;
        std::shared_ptr<TabState> tabState;
        std::shared_ptr<UI_Shared::ObservableSharedStorage> storage;
    };

    static constexpr int inset = 12;
    static constexpr int headerHeight = 20;
    static constexpr float iconSize = 20.0f;
    static constexpr int iconSpacing = 25;
    static constexpr int headerSpacing = 8; // the default between the logo, spacer and buttons

    // The address of the product's quick-start page.
    static juce::String documentationAddress();

    // One header button: its symbol for the page shown, and its help text.
    struct HeaderButton
    {
        juce::String symbol;
        juce::String helpText;
        // Without a tint, the plain button's default foreground.
        std::optional<juce::Colour> tint{};
    };
    static std::vector<HeaderButton> headerButtons(bool openGroupEditor);
    static juce::String editionText(juce::int64 edition);

    struct Layout
    {
        juce::Rectangle<int> header;
        std::vector<juce::Rectangle<int>> buttons; // left to right
        juce::Rectangle<int> spectrum;             // main page
        juce::Rectangle<int> panels;               // main page, left of the lower row
        juce::Rectangle<int> visualizer;           // main page, right of the lower row (the card)
        juce::Rectangle<int> groupEditor;          // parameter-list page
    };
    // For a window of W x H and a band-panel card `panelsWidth` wide: the page stack
    // inset 12 with spacing 0.04 H, the lower row 350 high with spacing 0.04 W.
    static Layout layout(int width, int height, int panelsWidth);

    explicit ContentView(Environment environment);
    ~ContentView() override;

    bool isGroupEditorOpen() const noexcept { return openGroupEditor; }

    UI_Shared::HeaderLogo& headerLogo() noexcept { return *logo; }
    juce::Button& iconButton(int index) const;
    juce::String iconSymbol(int index) const;
    juce::Component& light() noexcept;
    UI_Shared::ModalsContainer& modals() noexcept { return *modalsContainer; }

    // Present while the main page shows.
    SpectrumAnalyzerView* spectrumView() const noexcept { return spectrum.get(); }
    ParameterPanelContainer* panelContainer() const noexcept { return panels.get(); }
    VisualizerContainer* visualizerContainer() const noexcept { return visualizer.get(); }
    // Present while the parameter-list page shows.
    ParameterGroupEditorContainer* groupEditorContainer() const noexcept { return groupEditor.get(); }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void setGroupEditorOpen(bool open);
    void buildPage();
    void evaluate();

    Environment environment;
    bool openGroupEditor = false;
    std::unique_ptr<UI_Shared::HeaderLogo> logo;
    std::vector<std::unique_ptr<UI_Shared::HeaderIconButton>> buttons;
    std::unique_ptr<SpectrumAnalyzerView> spectrum;
    std::unique_ptr<ParameterPanelContainer> panels;
    std::unique_ptr<VisualizerContainer> visualizer;
    std::unique_ptr<ParameterGroupEditorContainer> groupEditor;
    std::unique_ptr<UI_Shared::LightGradient> gradient;
    std::unique_ptr<UI_Shared::ModalsContainer> modalsContainer;
    QuarnBasics::AnyCancellable stateChanges;
};

} // namespace UI_Multiband
