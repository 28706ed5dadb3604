#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/Services/LevelMeterKernel.h"
#include "QuarnUI/Sources/Styles/AnyButtonStyle.h"
#include "QuarnUI/Sources/Styles/StyledButton.h"
#include "QuarnUI/Sources/View/LevelMeter/LevelMeterView.h"
#include "UI_Multiband/Sources/Models/PluginProcessorWrapper.h"
#include "UI_Multiband/Sources/View/SoundFieldVisualizerContainer.h"
#include "UI_Multiband/Sources/View/TabState.h"
#include "UI_Shared/Sources/Models/ObservableSharedStorage.h"
#include "UI_Shared/Sources/View/CardLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace UI_Multiband
{

// The right-hand card of the main page: "Levels" and "Soundfield" choose the
// picture kept in the shared settings (so every open instance shows the same),
// and below them the input and output meters or the selected band's sound field.
// The choice is never copied here: a press writes the storage, and the storage's
// announcement swaps the picture. Message thread only.
class VisualizerContainer : public juce::Component
{
public:
    using Kernel = QuarnUI::LevelMeterKernel<PluginProcessorWrapper::Reader>;
    using Meter = QuarnUI::LevelMeter::LevelMeterView<Kernel>;

    struct Props
    {
        std::shared_ptr<UI_Shared::ObservableSharedStorage> storage;
        std::shared_ptr<PluginProcessorWrapper> processor;
        std::shared_ptr<TabState> tabState;
    };

    struct Layout
    {
        juce::Rectangle<int> card;
        juce::Rectangle<int> levels; // the two buttons' components, glow margin included
        juce::Rectangle<int> soundfield;
        juce::Rectangle<int> picture;    // meters or sound field
        juce::Rectangle<int> inputMeter; // the two halves of the picture
        juce::Rectangle<int> outputMeter;
    };

    static constexpr int minWidth = 250;
    static constexpr int buttonInset = 20;
    static constexpr int spacing = 8; // the default between stacked views

    // One button: the size of its padded frame and how far its look paints beyond.
    struct ButtonSize
    {
        juce::Rectangle<int> frame;
        int margin = 0;
    };

    // The card's shadows reach this far beyond it: the component is that much
    // larger than the card on every side.
    static int margin() { return UI_Shared::CardLook::margin(); }

    // The card fills `bounds` less the margin (at least minWidth wide, exactly
    // LOWER_PANEL_HEIGHT high, centred); under the buttons' row the picture takes the rest.
    static Layout layout(juce::Rectangle<int> bounds, ButtonSize levelsSize, ButtonSize soundfieldSize);
    static ButtonSize buttonSize(const QuarnUI::StyledButton& button);

    // The two looks: the glowing one of the chosen picture, and the plain one.
    static QuarnUI::AnyButtonStyle growingStyle();
    static QuarnUI::AnyButtonStyle plainStyle();

    explicit VisualizerContainer(Props props);
    ~VisualizerContainer() override;

    void setProps(Props props);

    // The picture the storage names, as this container last showed it.
    UI_Shared::Visualizer shownVisualizer() const noexcept { return shown; }

    QuarnUI::StyledButton& levelsButton() noexcept { return levels; }
    QuarnUI::StyledButton& soundfieldButton() noexcept { return soundfield; }
    // Present while the levels are shown (and the taps are still there).
    Meter* inputMeter() const noexcept { return input.get(); }
    Meter* outputMeter() const noexcept { return output.get(); }
    const std::shared_ptr<Kernel>& inputKernel() const noexcept { return inputLevels; }
    const std::shared_ptr<Kernel>& outputKernel() const noexcept { return outputLevels; }
    // Present while the sound field is shown.
    SoundFieldVisualizer::Container* soundField() const noexcept { return field.get(); }

    void resized() override;
    void paintOverChildren(juce::Graphics& g) override;

private:
    void subscribe();
    void refresh();
    void showLevels();
    void showSoundField();
    static std::shared_ptr<Kernel> makeKernel(const std::shared_ptr<PluginProcessorWrapper::Reader>& reader);

    Props props;
    UI_Shared::CardLook card;
    QuarnUI::StyledButton levels;
    QuarnUI::StyledButton soundfield;
    UI_Shared::Visualizer shown = UI_Shared::Visualizer::soundField;
    bool built = false;
    std::shared_ptr<Kernel> inputLevels, outputLevels;
    std::unique_ptr<Meter> input, output;
    std::unique_ptr<SoundFieldVisualizer::Container> field;
    QuarnBasics::AnyCancellable storageChanges;
    QuarnBasics::AnyCancellable tabChanges;
};

} // namespace UI_Multiband
