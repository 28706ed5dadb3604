#pragma once

#include "QuarnUI/Sources/Components/ParameterPanels/ObservedParameter.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>
#include <vector>

namespace QuarnUI
{

class BoolParameterPanelView;
class ChoiceParameterPanelView;
class FloatParameterPanel;

// The panel for any observable host parameter: an on/off button for a boolean
// parameter, a menu of the value texts for a parameter with two or more of them, and
// the float panel otherwise. It reads the parameter again after every change
// announcement and changes kind when the parameter does.
class ParameterPanel : public juce::Component, private juce::AsyncUpdater
{
public:
    enum class Kind
    {
        boolean,
        choice,
        floating
    };

    // Which panel suits the parameter as it is now.
    static Kind kindFor(const QuarnBasics::AudioProcessorParameter& parameter);

    template <QuarnBasics::ObservableAudioProcessorParameter P>
    explicit ParameterPanel(std::shared_ptr<P> observedParameter,
                            std::optional<std::vector<Color>> panelColors = std::nullopt,
                            std::optional<double> panelWidth = std::nullopt,
                            std::optional<juce::String> description = std::nullopt)
        : ParameterPanel(ObservedParameter::of(std::move(observedParameter)), std::move(panelColors),
                         panelWidth, std::move(description))
    {
    }

    ParameterPanel(ObservedParameter observedParameter, std::optional<std::vector<Color>> panelColors,
                   std::optional<double> panelWidth, std::optional<juce::String> description);
    ~ParameterPanel() override;

    // Reads the parameter again (a change announcement does this on the next
    // message-loop turn).
    void refresh();

    Kind currentKind() const noexcept { return kind; }
    // The panel shown now, by kind; null for the other kinds.
    BoolParameterPanelView* boolPanel() const noexcept;
    ChoiceParameterPanelView* choicePanel() const noexcept;
    FloatParameterPanel* floatPanel() const noexcept;

    const std::optional<juce::String>& getDescritpion() const noexcept { return descritpion; }

    void resized() override;

private:
    void handleAsyncUpdate() override;
    void rebuild(Kind newKind);
    void update();
    void toggle();
    void choose(const juce::String& text);

    ObservedParameter parameter;
    std::optional<std::vector<Color>> colors;
    std::optional<double> width;
    std::optional<juce::String> descritpion;
    Kind kind = Kind::floating;
    std::unique_ptr<juce::Component> panel;
    QuarnBasics::AnyCancellable subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ParameterPanel)
};

} // namespace QuarnUI
