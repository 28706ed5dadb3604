#pragma once

#include "QuarnBasics/Sources/ObservableAudioProcessorParameter.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace QuarnUI
{

// A scrolling list of parameter panels, one row per panel, each panel at its own
// height and placed at the row's leading edge.
class ParameterPanelList : public juce::Component
{
public:
    // The list's row insets: around each panel, inside the list's edges.
    static constexpr float rowInsetX = 8.0f;
    static constexpr float rowInsetY = 4.0f;

    ParameterPanelList();
    ~ParameterPanelList() override;

    // The rows' frames, in the list's content coordinates, for panels of these sizes.
    static std::vector<juce::Rectangle<float>> rowFrames(const std::vector<juce::Point<float>>& panelSizes);

    int getNumRows() const noexcept { return (int)panels.size(); }
    ParameterPanel& getPanel(int row) const { return *panels.at((size_t)row); }
    juce::Viewport& getScrollView() noexcept { return scrollView; }

    void resized() override;

protected:
    void addRow(std::unique_ptr<ParameterPanel> panel);

private:
    PrimaryButtonViewport scrollView;
    juce::Component rows;
    std::vector<std::unique_ptr<ParameterPanel>> panels;
};

// The generic editor of a list of parameters: the panel of each, in list order,
// with no colours, no fixed width and no description. (Not the framework's editor
// of the same name.)
template <QuarnBasics::ObservableAudioProcessorParameter Parameter>
class AudioProcessorEditor : public ParameterPanelList
{
public:
    explicit AudioProcessorEditor(std::vector<std::shared_ptr<Parameter>> parameters)
    {
        for (auto& parameter : parameters)
            addRow(std::make_unique<ParameterPanel>(std::move(parameter)));
    }
};

} // namespace QuarnUI
