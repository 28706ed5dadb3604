#pragma once

#include "QuarnBasics/Sources/Utils/Publishers.h"
#include "QuarnUI/Sources/Components/ParameterPanels/ParameterPanel.h"
#include "UI_Multiband/Sources/Models/BandParameterGroup.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace UI_Multiband
{

// The four panels of one band, top to bottom: output, ambience gain, ambience
// delay and delay time. While the output reads "Direct Solo" the three ambience
// rows take no input and are dimmed; so is the delay time while the ambience
// delay is at zero. It follows the band's parameters as they change. Message
// thread only.
class ParameterPanelList : public juce::Component, private juce::AsyncUpdater
{
public:
    struct Props
    {
        std::shared_ptr<BandParameterGroup> band;
    };

    struct RowState
    {
        bool isEnabled = true;
        float opacity = 1.0f;

        friend bool operator==(const RowState&, const RowState&) = default;
    };

    static constexpr int numRows = 4;
    static constexpr int spacing = 10;
    static constexpr float disabledOpacity = 0.4f;
    static const juce::String directSoloText; // "Direct Solo"

    // Whether the band's output reads exactly "Direct Solo" now.
    static bool isDirectSolo(const BandParameterGroup& band);
    // The rows' states for the band's parameters as they are now.
    static std::array<RowState, numRows> rowStates(const BandParameterGroup& band);

    explicit ParameterPanelList(Props props);
    ~ParameterPanelList() override;

    const Props& getProps() const noexcept { return props; }

    // The row's panel, and the holder that is disabled and dimmed.
    QuarnUI::ParameterPanel& panel(int row) const;
    juce::Component& rowHolder(int row) const;
    std::array<RowState, numRows> shownRowStates() const;

    // Evaluates the list again now (otherwise it happens on the next message).
    void refresh();

    juce::Rectangle<int> idealSize() const;
    void resized() override;

private:
    void handleAsyncUpdate() override;

    Props props;
    std::array<std::unique_ptr<juce::Component>, numRows> holders;
    std::array<std::unique_ptr<QuarnUI::ParameterPanel>, numRows> panels;
    QuarnBasics::AnyCancellable subscription;
};

} // namespace UI_Multiband
