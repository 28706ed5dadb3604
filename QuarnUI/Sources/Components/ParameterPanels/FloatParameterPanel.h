#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnUI/Sources/Components/ParameterPanels/FloatParameterPanelView.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ObservedParameter.h"
#include "QuarnUI/Sources/Theme/Color.h"

#include <memory>
#include <optional>
#include <vector>

namespace QuarnUI
{

// A float panel over one observable host parameter: it reads the parameter each
// time the parameter announces a change and turns the panel's gestures into
// parameter calls. A drag is one gesture: begin, the values, end; a typed value is
// set without a gesture; a double click resets to the default.
//
// Every gesture it begins it ends exactly once, also when the panel goes away in
// the middle of a drag.
class FloatParameterPanel : public juce::Component, private juce::AsyncUpdater
{
public:
    template <QuarnBasics::ObservableAudioProcessorParameter P>
    FloatParameterPanel(std::shared_ptr<P> observedParameter,
                        std::optional<std::vector<Color>> colors = std::nullopt,
                        std::optional<double> panelWidth = std::nullopt,
                        std::optional<juce::String> descritpion = std::nullopt)
        : FloatParameterPanel(ObservedParameter::of(std::move(observedParameter)), std::move(colors),
                              panelWidth, std::move(descritpion))
    {
    }

    FloatParameterPanel(ObservedParameter parameter, std::optional<std::vector<Color>> colors,
                        std::optional<double> width, std::optional<juce::String> descritpion);

    ~FloatParameterPanel() override;

    // The bar's fill: the colours from the left edge to the right, violet to mint
    // without a list.
    static LinearGradient indicatorStyleFor(const std::optional<std::vector<Color>>& colors);

    // What the view shows for the parameter as it is now.
    FloatParameterPanelView::Props makeViewProps();

    // Reads the parameter again (a change announcement does this on the next
    // message-loop turn).
    void refresh();

    FloatParameterPanelView& getView() noexcept { return view; }
    const std::shared_ptr<QuarnBasics::AudioProcessorParameter>& getParameter() const noexcept
    {
        return parameter;
    }

    void resized() override;

private:
    void handleAsyncUpdate() override;
    void beginGesture();
    void endGesture();

    std::shared_ptr<QuarnBasics::AudioProcessorParameter> parameter;
    std::shared_ptr<QuarnBasics::ObservableObject> observable;
    LinearGradient indicatorStyle;
    std::optional<double> width;
    std::optional<juce::String> description;
    bool gestureOpen = false;
    FloatParameterPanelView view;
    QuarnBasics::AnyCancellable subscription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FloatParameterPanel)
};

} // namespace QuarnUI
