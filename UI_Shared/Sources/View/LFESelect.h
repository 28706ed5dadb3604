#pragma once

#include "QuarnUI/Sources/MouseEvents/PrimaryButton.h"
#include "UI_Shared/Sources/Models/ObservableChannelList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <memory>
#include <vector>

namespace UI_Shared
{

// One toggle per channel of the list, "ch 1", "ch 2", ..., marking LFE channels.
// A toggle that would leave fewer than two full-range channels is disabled. The
// row follows the list: every change it announces rebuilds the toggles.
class LFESelect : public juce::Component
{
public:
    struct Props
    {
        std::shared_ptr<ObservableChannelList> mainBus;
    };

    struct Toggle
    {
        juce::String label;
        bool isOn = false;
        bool isEnabled = false;

        friend bool operator==(const Toggle&, const Toggle&) = default;
    };

    // What the row shows for the list as it is now.
    static std::vector<Toggle> toggles(const ObservableChannelList& list);

    // Writes channel `index`'s flag, then the list's text form as one line on
    // `out`. An index no longer in the list (it shrank before the row was
    // rebuilt) does nothing; returns whether the flag was written.
    static bool setIsLFE(ObservableChannelList& list, QuarnBasics::Int index, bool isLFE,
                         std::ostream& out = std::cout);

    explicit LFESelect(Props props);
    ~LFESelect() override;

    void setProps(Props props);

    // Height the row needs, padding included.
    int idealHeight() const;

    void resized() override;

    const std::vector<std::unique_ptr<juce::ToggleButton>>& toggleButtons() const noexcept { return buttons; }

    // Help text shown over the whole row, toggles included (the section's, so it
    // shows wherever the pointer rests on the section).
    void setToggleTooltip(const juce::String& text);

    // The scroll view that holds the row: it scrolls sideways while the row is
    // wider than it, with the wheel anywhere over the row, and shows a scroll
    // indicator while it does.
    juce::Viewport& scrollView() noexcept { return viewport; }

    // Where each toggle writes its line; standard output unless a test says otherwise.
    void setOutputStream(std::ostream& stream) { output = &stream; }

private:
    void rebuild();
    void layoutRow();

    Props props;
    QuarnBasics::AnyCancellable subscription;
    struct Row : juce::Component, juce::SettableTooltipClient
    {
    };

    QuarnUI::PrimaryButtonViewport viewport;
    Row row;
    std::vector<std::unique_ptr<juce::ToggleButton>> buttons;
    std::ostream* output = &std::cout;
    juce::String toggleTooltip;
};

} // namespace UI_Shared
