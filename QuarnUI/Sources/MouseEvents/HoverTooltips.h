#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace QuarnUI
{

// The tooltip window of a view, there only while the pointer is over the view
// or anything inside it. The framework's tooltip window asks where the pointer
// is several times a second for as long as it exists (a round trip to the X
// server each time), which would keep a resting window's event loop awake.
class HoverTooltips : private juce::MouseListener
{
public:
    explicit HoverTooltips(juce::Component& view);
    ~HoverTooltips() override;

    // The tooltip window while the pointer is inside, else nullptr.
    juce::TooltipWindow* window() const noexcept { return tooltipWindow.get(); }

private:
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    juce::Component& view;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    JUCE_DECLARE_NON_COPYABLE(HoverTooltips)
};

} // namespace QuarnUI
