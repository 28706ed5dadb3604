#pragma once

#include "QuarnUI/Sources/Components/PlatformButton.h"
#include "QuarnUI/Sources/Components/TextLine.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace QuarnUI
{

// A veil over whatever lies beneath (black at opacity 0.75, taking every click)
// with one message and a "Fix" button that calls onFix.
class Warning : public juce::Component
{
public:
    static constexpr const char* message = "Low-mid crossover cannot exceeds mid-high crossover";
    static constexpr const char* fixLabel = "Fix";
    // The view layer's default spacing between stacked items.
    static constexpr float spacing = 8.0f;

    explicit Warning(std::function<void()> onFix);
    ~Warning() override;

    struct Layout
    {
        juce::Rectangle<float> text;
        juce::Rectangle<float> button;
    };
    // The message above the button, the pair centred in the area.
    static Layout layout(juce::Rectangle<float> area, juce::Point<float> textSize,
                         juce::Point<float> buttonSize);

    PlatformButton& getFixButton() noexcept { return fixButton; }
    TextLine& getText() noexcept { return text; }

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    TextLine text;
    PlatformButton fixButton;
};

} // namespace QuarnUI
